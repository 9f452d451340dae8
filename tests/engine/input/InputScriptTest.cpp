/*
 * Feeds script text through the parser and plays the result frame by frame in an InputWorld,
 * comparing what the game then reads with what the script says. The parsing tests write each event
 * back as text, so one string comparison covers all its fields. The playing tests depend on frame
 * arithmetic: an event takes effect in the first frame that starts at or after its time, counted
 * from the frame the script starts in. Where a whole run matters, the log of an InputWorld is
 * compared as a list of strings, and the last test does so for a live session against its own
 * recording.
 */
#include "InputFixture.h"

#include <fstream>

namespace bb::test {
namespace {

class InputScriptTest : public QuietLogTest {};

// A parse failure is reported but does not stop the caller, because a fatal assertion cannot be
// used in a function that returns a value. Callers that index into the events must check their
// number first.
InputScript parse(const std::string& text) {
    InputScript script;
    std::string error;
    EXPECT_TRUE(parseInputScript(text, "play.txt", script, error)) << error;
    return script;
}

// Each case is parsed as a text of its own, hence the line number 1. The written form is the
// normal one: "F2" comes back in lower case, runs of spaces and tabs shrink to one space, and a
// trailing comment or carriage return is gone.
TEST_F(InputScriptTest, EveryFormOfLineParses) {
    struct Case {
        const char* line;
        double time;
        const char* reads; // the event written back as a script line
    };
    const Case cases[] = {
        {"0.00 key d down", 0, "key d down"},
        {"1.50 key d up", 1.5, "key d up"},
        {"1 key space down", 1, "key space down"},
        {"2 key escape down", 2, "key escape down"},
        {"2 key F2 down", 2, "key f2 down"},
        {"2 key left shift down", 2, "key left shift down"},
        {"2.00 button AButton down", 2, "button AButton down"},
        {"2.5 button YButton up", 2.5, "button YButton up"},
        {"2.10 axis Horizontal -1", 2.1, "axis Horizontal -1"},
        {"2.10 axis Horizontal 0.25", 2.1, "axis Horizontal 0.25"},
        {"3.00 touch 0 down 160 900", 3, "touch 0 down 160 900"},
        {"3.20 touch 9 move 200.5 900", 3.2, "touch 9 move 200.5 900"},
        {"3.40 touch 0 up 1920 1080", 3.4, "touch 0 up 1920 1080"},
        {"4.00 mouse down 960 540", 4, "mouse down 960 540"},
        {"4.00 mouse move 0 0", 4, "mouse move 0 0"},
        {"  4.5\tmouse   up 960 540  ", 4.5, "mouse up 960 540"},
        {"5 key d down # the rest is a comment", 5, "key d down"},
        {"5 key d down\r", 5, "key d down"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const InputScript script = parse(c.line);
        // Fatal, because the checks below read the first element.
        ASSERT_EQ(script.events.size(), 1u);
        EXPECT_DOUBLE_EQ(script.events[0].time, c.time);
        EXPECT_EQ(scriptLine(script.events[0]), c.reads);
        EXPECT_EQ(script.events[0].line, 1);
    }
}

// The expected text is often just the start of a message, so the check looks for it anywhere after
// the file and line. Names of buttons are case-sensitive here, unlike key names: "abutton" is
// refused.
TEST_F(InputScriptTest, MalformedLineFailsTheWholeScriptNamingFileAndLine) {
    struct Case {
        const char* line;
        const char* says;
    };
    const Case cases[] = {
        {"soon key d down", "'soon' is not a time"},
        {"-1 key d down", "'-1' is not a time"},
        {"nan key d down", "'nan' is not a time"},
        {"1.0", "an event kind must follow the time"},
        {"1.0 jump", "unknown event 'jump'"},
        {"1.0 key d", "expected '<time> key <name> down|up'"},
        {"1.0 key d pressed", "expected '<time> key <name> down|up'"},
        {"1.0 key down", "expected '<time> key <name> down|up'"},
        {"1.0 button AButton", "expected '<time> button"},
        {"1.0 button AButton down now", "expected '<time> button"},
        {"1.0 button CButton down", "unknown button 'CButton'"},
        {"1.0 button abutton down", "unknown button 'abutton'"},
        {"1.0 axis Horizontal", "expected '<time> axis Horizontal"},
        {"1.0 axis Vertical 1", "unknown axis 'Vertical'"},
        {"1.0 axis Horizontal 1.5", "axis value '1.5' is not a number from -1 to 1"},
        {"1.0 axis Horizontal left", "axis value 'left'"},
        {"1.0 touch 0 down 10", "expected '<time> touch <id> down|up|move <x> <y>'"},
        {"1.0 touch 0 tap 10 10", "expected '<time> touch"},
        {"1.0 touch x down 10 10", "touch id 'x' is not a whole number from 0 to 9"},
        {"1.0 touch 10 down 10 10", "touch id '10'"},
        {"1.0 touch 1.5 down 10 10", "touch id '1.5'"},
        {"1.0 touch 0 down 2000 10", "position (2000, 10) is outside the 1920 x 1080 screen"},
        {"1.0 touch 0 down 10 -1", "outside the 1920 x 1080 screen"},
        {"1.0 touch 0 down ten 10", "position 'ten 10' is not two numbers"},
        {"1.0 mouse down 10", "expected '<time> mouse down|up|move <x> <y>'"},
        {"1.0 mouse click 10 10", "expected '<time> mouse"},
        {"1.0 mouse down 10 1081", "outside the 1920 x 1080 screen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        InputScript script;
        script.events.resize(3); // must stay untouched on failure
        std::string error;
        // The bad line sits fourth, after a comment, a good event and a blank line, so the
        // expected number proves that lines without events are counted too. The good lines around
        // it must not be kept either.
        const std::string text =
            std::string("# header\n0 key a down\n\n") + c.line + "\n1 key a up\n";
        EXPECT_FALSE(parseInputScript(text, "play.txt", script, error));
        // Searching backwards from position 0 can only match at the very start, so this is a
        // "starts with" test.
        EXPECT_EQ(error.rfind("play.txt:4: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_NE(error.find(c.line), std::string::npos) << "the line is quoted: " << error;
        // Still the three placeholders: one more would mean that the good second line was added
        // before the failure was found.
        EXPECT_EQ(script.events.size(), 3u);
    }
}

TEST_F(InputScriptTest, CommentsBlankLinesAndOrder) {
    const InputScript script = parse("# a whole-line comment\n"
                                     "\n"
                                     "   \t \n"
                                     "3.40 touch 0 up 160 900\n"
                                     "3.20 touch 0 move 200 900 # out of order in the file\n"
                                     "3.00 touch 0 down 160 900\n"
                                     "3.20 key e down\n"
                                     "#3.30 key e up\n");
    std::vector<std::pair<int, std::string>> got;
    for (const auto& e : script.events) {
        got.emplace_back(e.line, scriptLine(e));
    }
    // By time; lines of one time keep their file order.
    EXPECT_EQ(got, (std::vector<std::pair<int, std::string>>{{6, "touch 0 down 160 900"},
                                                             {5, "touch 0 move 200 900"},
                                                             {7, "key e down"},
                                                             {4, "touch 0 up 160 900"}}));
}

// A misspelt key is milder than a malformed line: parsing still succeeds, the events before and
// after it survive, and only the log names the place.
TEST_F(InputScriptTest, UnknownKeyNameIsSkippedWithALogLine) {
    const InputScript script = parse("0 key d down\n1 key dee down\n2 key d up\n");
    EXPECT_EQ(script.events.size(), 2u);
    ASSERT_EQ(countLogLines("play.txt:2: unknown key name 'dee'"), 1u);
}

// The message has a path but no line number, since no line was ever read.
TEST_F(InputScriptTest, MissingFileIsAClearError) {
    InputScript script;
    std::string error;
    EXPECT_FALSE(loadInputScript("/nonexistent/play.txt", script, error));
    EXPECT_EQ(error, "/nonexistent/play.txt: cannot read the input script");
}

// The frame (counted from 0) in which each key first reads down.
std::vector<long> framesOfPresses(const std::string& text, int frames, float timeScale = 1) {
    // Only the four keys named in the loop are looked for. A key reads down in just the frame of
    // its press, so one press adds one frame number, and two presses in one frame would add that
    // number twice.
    InputWorld w;
    w.world.time().setTimeScale(timeScale);
    w.input->playScript(parse(text));
    std::vector<long> found;
    for (long f = 0; f < frames; ++f) {
        // The frame runs before the keys are read, so what is read belongs to frame f.
        w.frame();
        for (const char* key : {"a", "d", "e", "escape"}) {
            if (w.input->keyDown(key)) {
                found.push_back(f);
            }
        }
    }
    return found;
}

TEST_F(InputScriptTest, EventAppliesAtTheFirstFrameWhoseTimeHasReachedIt) {
    // Frame n starts at n/60 s.
    EXPECT_EQ(framesOfPresses("0 key a down\n"
                              "0.5 key d down\n"
                              "0.501 key e down\n"
                              "1.0 key escape down\n",
                              70),
              (std::vector<long>{0, 30, 31, 60}));
}

TEST_F(InputScriptTest, ScriptRunsOnUnscaledTimeWhileTheGameIsPaused) {
    // A time scale of 0 stops game time altogether. A script running on game time would never get
    // to 1.0 s, and the list would be empty.
    EXPECT_EQ(framesOfPresses("1.0 key escape down\n", 70, 0.0f), (std::vector<long>{60}));
}

TEST_F(InputScriptTest, ScriptTimesCountFromTheFrameItStartsIn) {
    InputWorld w;
    // These frames move the world's clock to about 0.167 s. If script times were counted from the
    // world's start, both events would be overdue at once and the release would come three frames
    // early.
    for (int i = 0; i < 10; ++i) {
        w.frame();
    }
    // Frames after the start begin at 0, 1/60, 2/60, 3/60 = 0.05 s.
    w.input->playScript(parse("0 key a down\n0.05 key a up\n"));
    w.frame();
    EXPECT_TRUE(w.input->keyDown("a"));
    // The frames at 1/60 and 2/60 s lie before 0.05 s, so nothing is released yet and the script
    // still has an event to give.
    for (int i = 0; i < 2; ++i) {
        w.frame();
        EXPECT_FALSE(w.input->keyUp("a")) << i;
    }
    // The script counts as finished only once its last event has been applied, in the fourth frame
    // after the start.
    EXPECT_FALSE(w.input->scriptFinished());
    w.frame();
    EXPECT_TRUE(w.input->keyUp("a"));
    EXPECT_TRUE(w.input->scriptFinished());
}

// In the log "v" marks a press, "=" a held key or button and "^" a release; "h" is the horizontal
// axis and "p" a pointer with its id. Times round up to frames: 0.02 and 0.03 land in frame 2 at
// 0.033 s, 0.04 and 0.05 in frame 3 at 0.05 s, and 0.07 in frame 5 at 0.083 s.
TEST_F(InputScriptTest, ScriptDrivesKeysButtonsAxisAndPointers) {
    InputWorld w;
    InputLog& log = w.log();
    // Frame n starts at n/60 s; a physics step is due in frames 1 to 4. The press of "d" in
    // frame 0, which runs no step, still reaches frame 1's step as a press.
    w.input->playScript(parse("0.00 key d down\n"
                              "0.02 key d up\n"
                              "0.02 button AButton down\n"
                              "0.03 axis Horizontal -0.5\n"
                              "0.03 touch 0 down 160 900\n"
                              "0.04 touch 0 move 200 900\n"
                              "0.05 button AButton up\n"
                              "0.07 mouse down 960 540\n"
                              "0.07 axis Horizontal 0\n"));
    for (int i = 0; i < 5; ++i) {
        w.frame();
    }
    // Frame 1 shows the difference between the two readers: its step still sees "d" as a press,
    // while the frame itself, having seen the press in frame 0, sees it only as held. The axis
    // keeps its last value until a line changes it, so frame 4 still reads -0.5.
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "frame dv= h1.000 ",
                             "step dv= h1.000 ",
                             "frame d= h1.000 ",
                             "step d^ h-0.500 AButtonv= p0:down@160.0,900.0 ",
                             "frame d^ h-0.500 AButtonv= p0:down@160.0,900.0 ",
                             "step h-0.500 AButton^ p0:move@200.0,900.0 ",
                             "frame h-0.500 AButton^ p0:move@200.0,900.0 ",
                             "step h-0.500 ",
                             "frame h-0.500 ",
                         }));
    // The sixth frame is checked by itself: both 0.07 lines arrive together, and the mouse appears
    // as pointer -1.
    w.frame();
    EXPECT_EQ(frameState(*w.input), "h0.000 p-1:down@960.0,540.0 ");
}

// A press, a touch and a clear push of the axis change the last device. Releases do not, nor do a
// small axis value such as 0.1, a return to 0 or a mouse move. That is why "touch" stays in frame
// 2 after the key release and from frame 8 to the end.
TEST_F(InputScriptTest, ScriptLinesSetTheLastDeviceAsWindowEventsDo) {
    InputWorld w;
    // Frame n starts at n/10 s.
    w.input->playScript(parse("0.0 key a down\n"
                              "0.1 touch 0 down 10 10\n"
                              "0.2 key a up\n"
                              "0.3 button AButton down\n"
                              "0.4 mouse down 5 5\n"
                              "0.5 axis Horizontal 0.1\n"
                              "0.6 axis Horizontal -0.8\n"
                              "0.7 touch 1 down 50 50\n"
                              "0.8 button AButton up\n"
                              "0.9 axis Horizontal 0\n"
                              "1.0 mouse move 3 3\n"
                              "1.1 touch 1 move 60 60\n"));
    std::vector<std::string> seen;
    for (int f = 0; f < 12; ++f) {
        // One frame lasts 0.1 s, the spacing of the script lines, so entry n of the list answers
        // line n.
        w.frame(0.1f);
        seen.push_back(inputDeviceName(w.input->lastDevice()));
    }
    EXPECT_EQ(seen,
              (std::vector<std::string>{"keyboard", "touch", "touch", "gamepad", "mouse", "mouse",
                                        "gamepad", "touch", "touch", "touch", "touch", "touch"}));
}

// Plays a script in a fresh world and notes what the game sees in every frame.
std::vector<std::string> replay(const InputScript& script, int frames) {
    // Every call builds its own world, so no held key, clock or log line of one replay can reach
    // the next.
    InputWorld w;
    InputLog& log = w.log();
    w.input->playScript(script);
    for (int i = 0; i < frames; ++i) {
        w.frame();
    }
    // The log is reached through a reference into the world, so its lines are copied out here
    // before the world goes.
    return log.lines;
}

// The last event is at 1.25 s, which is frame 75, so the 90 frames played below cover the whole
// script.
const char* busyScript = "0.00 key d down\n"
                         "0.40 key space down\n"
                         "0.45 key space up\n"
                         "0.50 button BButton down\n"
                         "0.52 button BButton up\n"
                         "0.60 key d up\n"
                         "0.60 axis Horizontal -0.7\n"
                         "0.75 touch 0 down 160 900\n"
                         "0.80 touch 1 down 1700 900\n"
                         "0.85 touch 0 move 220 880\n"
                         "0.90 touch 0 up 220 880\n"
                         "0.95 touch 1 up 1700 900\n"
                         "1.00 axis Horizontal 0\n"
                         "1.10 key escape down\n"
                         "1.12 key escape up\n"
                         "1.20 mouse down 960 540\n"
                         "1.25 mouse up 960 540\n";

TEST_F(InputScriptTest, ReplayingTwiceGivesTheSameFrames) {
    const InputScript script = parse(busyScript);
    const auto first = replay(script, 90);
    const auto second = replay(script, 90);
    EXPECT_EQ(first, second);
    // The replay saw the script at all: the axis went both ways and every kind arrived.
    const auto seen = [&](const std::string& part) {
        return std::any_of(first.begin(), first.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    };
    // The axis reads 1 from the held "d" and then -0.7 from the script's own axis, which takes
    // over when "d" is let go at 0.60 s.
    for (const char* part : {"h1.000", "h-0.700", "spacev", "BButtonv", "escapev", "p1:down",
                             "p0:move@220.0,880.0", "p-1:up"}) {
        EXPECT_TRUE(seen(part)) << part;
    }
}

// The comparison is between the log of live play and the log of a replay of its recording, not
// between file texts. An event time written even slightly later than the start of its frame would
// make the replay apply it one frame late, and the logs would differ.
TEST_F(InputScriptTest, RecordingReplaysAsWhatWasPlayed) {
    TestData files;
    const auto recordFile = files.root() / "recorded.txt";
    std::vector<std::string> live;
    {
        // Live play: the window's events arrive between frames.
        InputWorld w;
        InputLog& log = w.log();
        std::string error;
        ASSERT_TRUE(w.input->startRecording(recordFile, error)) << error;
        // The inner function captures by value because it is called long after the arguments here
        // are gone.
        auto pointer = [](int id, PointerPhase phase, Vec2 at) {
            return [=](Input& in) { in.addPointer({.id = id, .phase = phase, .position = at}); };
        };
        // The number is the frame before which the event arrives. Entries must be in rising order,
        // as the loop below looks only at the next one. The two entries for frame 13 press and
        // release a key between frames, so the recording has to keep their order as well as their
        // time.
        const std::vector<std::pair<int, std::function<void(Input&)>>> events = {
            {0, [](Input& in) { in.pressKey("d"); }},
            {3, [](Input& in) { in.padButton(0, PadButton::South, true); }},
            {4, [](Input& in) { in.padButton(0, PadButton::South, false); }},
            {5, [](Input& in) { in.releaseKey("d"); }},
            {6, [](Input& in) { in.padAxis(0, PadAxis::LeftX, -0.61f); }},
            {8, pointer(0, PointerPhase::Down, {480, 540})},
            {9, pointer(0, PointerPhase::Move, {576, 540})},
            {10, [](Input& in) { in.padAxis(0, PadAxis::LeftX, 0); }},
            {11, pointer(0, PointerPhase::Up, {576, 540})},
            {12, pointer(PointerEvent::mouseId, PointerPhase::Down, {960, 540})},
            {13, [](Input& in) { in.pressKey("escape"); }},
            {13, [](Input& in) { in.releaseKey("escape"); }},
        };
        std::size_t next = 0;
        for (int f = 0; f < 20; ++f) {
            // A loop, not a single check, so that all events of one frame are delivered before it
            // runs.
            while (next < events.size() && events[next].first == f) {
                events[next++].second(*w.input);
            }
            w.frame();
        }
        // Recording ends before the file is read back, and the log is copied while its world still
        // exists.
        w.input->stopRecording();
        live = log.lines;
    }
    InputScript script;
    std::string error;
    ASSERT_TRUE(loadInputScript(recordFile, script, error)) << error;
    EXPECT_EQ(replay(script, 20), live);
}

} // namespace
} // namespace bb::test
