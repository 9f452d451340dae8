/*
 * Runs whole games through Runner, headless and in a window, and judges them by what they leave
 * behind: exit code, JSON report, preference store, trace, recording and log. The fixture writes a
 * one-scene game into a data folder and points the options there; small components registered by
 * name stand in for game code, turning input into stored values. Each test changes options, calls
 * run() and reads the files afterwards. The RunOptions tests need no game: they pass command lines
 * to parseRunOptions and check the parsed values or the message.
 */
#include "engine/platform/Runner.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/RenderModule.h"
#include "tests/support/EnvGuard.h"
#include "tests/support/TestData.h"

#include <SDL.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace bb::test {
namespace {

namespace fs = std::filesystem;

/// Game-like code: counts presses of space into the preference store, and notes the axis.
class SpaceCounter : public Component {
  public:
    void update() override {
        auto* input = world().module<Input>();
        auto* prefs = world().module<Prefs>();
        // True for one frame of a press, not for as long as the key is held: a press from 0.10 to
        // 0.15 s lasts several frames and still adds one.
        if (input->keyDown("space")) {
            prefs->setInt("jumps", prefs->getInt("jumps") + 1);
        }
        if (input->axis("Horizontal") < -0.5f) {
            prefs->setString("went", "left");
        }
    }
    static void describe(TypeBuilder<SpaceCounter>&) {}
};

/// Game-like code that goes wrong: logs an error or asks to quit once its time has come.
class Trouble : public Component {
  public:
    // A negative time switches the trouble off, so a Trouble without fields in the scene does
    // nothing.
    float errorAt = -1;
    float quitAt = -1;
    void update() override {
        const float t = world().time().time();
        if (errorAt >= 0 && t >= errorAt) {
            Log::error("trouble: something broke");
            // Switched off after the first time, so one run logs exactly one error line.
            errorAt = -1;
        }
        // Not switched off, but a restarted game begins with a fresh component and a fresh clock,
        // so it quits again after the same time.
        if (quitAt >= 0 && t >= quitAt) {
            world().requestQuit();
        }
    }
    static void describe(TypeBuilder<Trouble>& t) {
        // The names given here are the keys a scene file uses to set these fields.
        t.field("errorAt", &Trouble::errorAt).field("quitAt", &Trouble::quitAt);
    }
};

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class RunnerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The registry is global and outlives each fixture, so a static initialiser adds the types
        // once per process, however many tests run.
        static const bool registered = [] {
            Registry::global().add<SpaceCounter>("SpaceCounter");
            Registry::global().add<Trouble>("Trouble");
            return true;
        }();
        (void)registered;
        Log::setEcho(false);
        Log::clear();
        // The last argument 0 leaves a driver already chosen in the environment alone; otherwise
        // windows open on SDL's dummy driver and need no display.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        data.write("scenes.json", R"({"scenes": ["scenes/counter.json"]})");
        data.write(
            "scenes/counter.json",
            R"({"objects": [{"name": "Counter", "components": [{"type": "SpaceCounter"}]}]})");
        options.dataDir = data.root().string();
        options.userDir = (data.root() / "user").string();
        options.reportFile = (data.root() / "report.json").string();
        // The option is set here but no script is written. A test either writes play.txt or clears
        // the option.
        options.inputFile = (data.root() / "play.txt").string();
    }
    void TearDown() override { Log::setEcho(true); }
    nlohmann::json report() const {
        // With exceptions turned off, a missing or broken report comes back as a discarded value,
        // which tests can check with is_discarded().
        return nlohmann::json::parse(readFile(options.reportFile), nullptr, false);
    }
    TestData data;
    RunOptions options;
};

// Each line is a time in seconds, then a key going down or up, or an axis with its value. The last
// event is at 0.40 s, so a run must last longer than that to play it all.
const char* twoJumps = "# two jumps, then a walk left\n"
                       "0.10 key space down\n"
                       "0.15 key space up\n"
                       "0.30 key space down\n"
                       "0.35 key space up\n"
                       "0.40 axis Horizontal -1\n";

TEST_F(RunnerTest, HeadlessScriptReachesGameCodeAndTheStoreIsReportedAndFlushed) {
    data.write("play.txt", twoJumps);
    options.headless = true;
    // 60 frames at the default 60 a second make one second, enough for the whole script.
    options.frames = 60;
    Runner runner;
    ASSERT_EQ(runner.run(options), 0);
    const auto r = report();
    ASSERT_FALSE(r.is_discarded());
    EXPECT_EQ(r["prefs"], (nlohmann::json{{"jumps", 2}, {"went", "left"}}));
    EXPECT_EQ(r["input_script"]["finished"], true);
    // A new store on the same folder reads the file, not the memory of the finished run.
    EXPECT_EQ(Prefs(options.userDir).getInt("jumps"), 2) << "flushed when the run ended";
}

// The monkey's presses reach game code; a quit starts the game again; a log line of the
// error level fails the run, with the figures in the report either way.
TEST_F(RunnerTest, TheMonkeyPlaysThroughQuitsAndFailsOnAnErrorLine) {
    // With quitAt 5, the game quits about every 5 s of the 30, which makes five restarts before
    // the time is up. With errorAt 20, the single error line turns the exit code into 5.
    const struct {
        const char* trouble;
        int code;
        int restarts;
    } cases[] = {{"{}", 0, 0}, {R"({"quitAt": 5})", 0, 5}, {R"({"errorAt": 20})", 5, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trouble);
        nlohmann::json trouble = nlohmann::json::parse(c.trouble);
        trouble["type"] = "Trouble";
        data.write("scenes/counter.json",
                   nlohmann::json{{"objects",
                                   {{{"name", "Counter"},
                                     {"components", {{{"type", "SpaceCounter"}}, trouble}}}}}}
                       .dump());
        // Removes the store of the case before, so that the jumps counted at the end come from
        // this run.
        fs::remove_all(options.userDir);
        options.headless = true;
        options.inputFile.clear();
        options.monkeySeconds = 30;
        // A fixed seed makes the monkey's choices the same from one run of the test to the next.
        options.seed = 3;
        Runner runner;
        ASSERT_EQ(runner.run(options), c.code);
        const auto monkey = report()["monkey"];
        EXPECT_GT(report()["frames"].get<int>(), 0);
        EXPECT_GT(monkey["events"].get<int>(), 50) << "about six presses a second";
        EXPECT_EQ(monkey["restarts"], c.restarts);
        EXPECT_EQ(monkey["error_lines"], c.code == 5 ? 1 : 0);
        EXPECT_EQ(monkey["passed"], c.code == 0);
        EXPECT_GT(monkey["peak_mb"].get<double>(), 0);
        EXPECT_GT(Prefs(options.userDir).getInt("jumps"), 0) << "space was pressed";
    }
}

TEST_F(RunnerTest, ABadScriptStopsTheRunBeforeAnyFrame) {
    for (bool headless : {true, false}) {
        SCOPED_TRACE(headless ? "headless" : "window");
        Log::clear();
        // fixture folders are shared by both rounds, so leftovers are removed before checking that
        // this round wrote no report.
        fs::remove(options.reportFile);
        // The first line is valid and the second lacks down or up. Since no frame may run, the
        // script has to be read to its end before the game starts.
        data.write("play.txt", "0.10 key space down\n0.2 key space\n");
        options.headless = headless;
        options.frames = 30;
        Runner runner;
        EXPECT_EQ(runner.run(options), 2);
        ASSERT_FALSE(Log::lines().empty());
        EXPECT_EQ(Log::lines().back(),
                  options.inputFile + ":2: expected '<time> key <name> down|up': 0.2 key space");
        EXPECT_FALSE(fs::exists(options.reportFile)) << "nothing ran, so nothing to report";
        EXPECT_FALSE(fs::exists(fs::path(options.userDir) / Prefs::fileName));
    }
}

TEST_F(RunnerTest, WindowedRunPlaysTheScriptAndRecordsWhatItPlayed) {
    // Press and release fall on the same moment, so both arrive in the first frame. The press must
    // still count as one jump.
    data.write("play.txt", "0 key space down\n0 key space up\n");
    options.frames = 20;
    options.recordFile = (data.root() / "recorded.txt").string();
    Runner runner;
    ASSERT_EQ(runner.run(options), 0);
    EXPECT_EQ(report()["prefs"]["jumps"], 1);
    const std::string recorded = readFile(options.recordFile);
    // The recording uses the script's own line format with times to four decimals, so the 0 of the
    // script comes back as 0.0000.
    EXPECT_NE(recorded.find("0.0000 key space down\n0.0000 key space up\n"), std::string::npos)
        << recorded;
}

TEST_F(RunnerTest, ReportShowsTheStoreFoundAtStart) {
    {
        // This store is gone before the run begins, so its values have to be on disk by the end of
        // the block.
        Prefs seed(options.userDir);
        seed.setString("GameLanguage", "RU");
        seed.setFloat("MusicLevel", -20.0f);
    }
    options.headless = true;
    options.frames = 2;
    options.inputFile.clear();
    Runner runner;
    ASSERT_EQ(runner.run(options), 0);
    // -20 has an exact float value, so it can be compared for equality after going through the
    // store and the report.
    EXPECT_EQ(report()["prefs"], (nlohmann::json{{"GameLanguage", "RU"}, {"MusicLevel", -20.0}}));
    EXPECT_FALSE(report().contains("input_script"));
}

// A line that is not valid JSON becomes a discarded entry instead of throwing, so the number of
// lines still holds and is_object() catches the bad one.
std::vector<nlohmann::json> traceLines(const fs::path& file) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    for (std::string text; std::getline(in, text);) {
        lines.push_back(nlohmann::json::parse(text, nullptr, false));
    }
    return lines;
}

TEST_F(RunnerTest, HeadlessTraceHasALinePerFrameAtTheChosenRate) {
    options.headless = true;
    options.frames = 45;
    options.fps = 30;
    options.traceFile = (data.root() / "trace.jsonl").string();
    data.write("play.txt", twoJumps);
    Runner runner;
    // The section is called with the world and the line being built for a frame, and adds the
    // game's own key next to the runner's.
    runner.addTraceSection([](World& world, nlohmann::json& line) {
        line["jumps"] = world.module<Prefs>()->getInt("jumps");
    });
    ASSERT_EQ(runner.run(options), 0);
    const auto lines = traceLines(options.traceFile);
    ASSERT_EQ(lines.size(), 45u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(lines[i].is_object());
        EXPECT_EQ(lines[i]["frame"], i + 1) << "written after the frame ran";
        // Frames count from 1, so the first line stands at 1/30 s and the last at 45/30 = 1.5 s.
        EXPECT_NEAR(lines[i]["t"].get<double>(), (i + 1) / 30.0, 1e-5);
        EXPECT_EQ(lines[i]["time_scale"], 1.0);
    }
    // The game's keys come from the world as each frame left it.
    EXPECT_EQ(lines.front()["jumps"], 0);
    // The first frame ends at about 0.03 s, before the press at 0.10 s; by the last one both
    // presses have been played.
    EXPECT_EQ(lines.back()["jumps"], 2);
    EXPECT_NEAR(report()["simulated_seconds"].get<double>(), 1.5, 1e-5);
}

TEST_F(RunnerTest, AnUnwritableTraceStopsTheRunBeforeAnyFrame) {
    for (bool headless : {true, false}) {
        SCOPED_TRACE(headless ? "headless" : "window");
        Log::clear();
        options.headless = headless;
        options.frames = 5;
        options.inputFile.clear();
        // The parent folder does not exist, so the file cannot be opened.
        options.traceFile = (data.root() / "no-such-folder" / "trace.jsonl").string();
        Runner runner;
        EXPECT_NE(runner.run(options), 0);
        ASSERT_FALSE(Log::lines().empty());
        // rfind with position 0 can match only at the start, so this tests for a prefix and leaves
        // the rest of the message open.
        EXPECT_EQ(Log::lines().back().rfind("cannot write the trace to " + options.traceFile, 0),
                  0u)
            << Log::lines().back();
        EXPECT_FALSE(fs::exists(options.reportFile));
    }
}

TEST_F(RunnerTest, WindowedRunEndsAfterItsSecondsAtTheCappedRate) {
    // Half a second at 20 frames a second is about 10 frames.
    options.seconds = 0.5;
    options.fps = 20;
    options.frames = 40; // ends the run even if the seconds are ignored
    options.inputFile.clear();
    options.traceFile = (data.root() / "trace.jsonl").string();
    Runner runner;
    ASSERT_EQ(runner.run(options), 0);
    const auto r = report();
    ASSERT_FALSE(r.is_discarded());
    EXPECT_GE(r["simulated_seconds"].get<double>(), 0.5 - 1e-6);
    EXPECT_LE(r["simulated_seconds"].get<double>(), 0.6) << "one frame too many at most";
    // Uncapped, the dummy video driver runs thousands of frames in half a second; the cap
    // makes about 10. The slack is for a loaded machine.
    EXPECT_LE(r["frames"].get<long>(), 20);
    // The trace must have one line for each frame the report counts, in a window as well as
    // headless.
    EXPECT_EQ(traceLines(options.traceFile).size(), r["frames"].get<std::size_t>());
}

TEST_F(RunnerTest, AFixedStepWindowAdvancesEachFrameByOneHeadlessFrame) {
    // Uncapped, the dummy driver's frames take microseconds; each still counts as 1/25 s.
    options.frames = 30;
    options.fps = 25;
    options.inputFile.clear();
    const char* args[] = {"bladebow", "--fixed-step"};
    std::string error;
    // Parsing adds to the options already set, so the frame count and rate chosen above stay in
    // force. The first argument is the program name and is not read as an option.
    ASSERT_TRUE(parseRunOptions(2, args, options, error)) << error;
    Runner runner;
    ASSERT_EQ(runner.run(options), 0);
    const auto r = report();
    ASSERT_FALSE(r.is_discarded());
    EXPECT_EQ(r["frames"], 30);
    // 30 frames of 1/25 s make 1.2 s of game time, however little real time they took.
    EXPECT_NEAR(r["simulated_seconds"].get<double>(), 30 / 25.0, 1e-5);
}

TEST_F(RunnerTest, TheAppNameNamesTheUserFolderTheWindowAndTheUsage) {
    // The test environment names a folder for this game's variable; another app ignores it.
    EnvGuard guard({"XDG_DATA_HOME", "BLADEBOW_USER_DIR", "TINYQUEST_USER_DIR"});
    EnvGuard::set("XDG_DATA_HOME", (data.root() / "xdg").c_str());
    EnvGuard::set("BLADEBOW_USER_DIR", (data.root() / "not-ours").c_str());
    // With no value for the app's own variable, the folder has to come from XDG_DATA_HOME and the
    // app name: xdg/tinyquest.
    EnvGuard::set("TINYQUEST_USER_DIR", nullptr);
    struct Case {
        const char* app;
        const char* title;
        const char* wantTitle;
    };
    // An empty title falls back to the app name; a given one is used as it stands.
    const Case cases[] = {{"tinyquest", "", "tinyquest"},
                          {"tinyquest", "Tiny Quest", "Tiny Quest"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wantTitle);
        // Both cases use the same app name and so the same store; without this the second would
        // count two jumps.
        fs::remove_all(data.root() / "xdg");
        data.write("play.txt", "0 key space down\n0 key space up\n");
        options.appName = c.app;
        options.windowTitle = c.title;
        options.userDirVariable = "TINYQUEST_USER_DIR";
        // The folder set by the fixture would otherwise decide, and the app name would not be
        // tested.
        options.userDir.clear();
        options.frames = 5;
        std::string title;
        Runner runner;
        // The window exists only during the run, so its title is copied out from the setup hook.
        // If there were no render module the title would stay empty and the check below would
        // fail.
        runner.setWorldSetup([&title](World& world, const RunOptions&) {
            if (auto* render = world.module<RenderModule>()) {
                title = SDL_GetWindowTitle(SDL_RenderGetWindow(render->renderer()));
            }
        });
        ASSERT_EQ(runner.run(options), 0);
        EXPECT_EQ(title, c.wantTitle);
        EXPECT_EQ(Prefs(data.root() / "xdg" / c.app).getInt("jumps"), 1)
            << "the store was flushed into the app's own folder";
        EXPECT_FALSE(fs::exists(data.root() / "not-ours"));
    }
    const std::string help = runOptionsHelp(options);
    EXPECT_EQ(help.rfind("usage: tinyquest [options]\n", 0), 0u) << help;
    EXPECT_NE(help.find("$TINYQUEST_USER_DIR"), std::string::npos) << help;
}

TEST(RunOptionsTest, FrameRateAndTraceOptions) {
    struct Case {
        std::vector<const char*> args;
        // Empty when the option was not given, which is different from giving the default; the
        // frame time then uses 60.
        std::optional<int> fps;
        const char* trace;
        const char* error;
    };
    const char* fpsError = "option --fps: expected a whole number from 1 to 1000";
    const Case cases[] = {
        {{"--fps", "30", "--trace", "t.jsonl"}, 30, "t.jsonl", ""},
        {{"--fps", "1"}, 1, "", ""},
        {{"--fps", "1000"}, 1000, "", ""},
        {{"--trace", "t.jsonl"}, std::nullopt, "t.jsonl", ""},
        {{"--fps", "0"}, std::nullopt, "", fpsError},
        {{"--fps", "1001"}, std::nullopt, "", fpsError},
        {{"--fps", "-60"}, std::nullopt, "", fpsError},
        {{"--fps", "2.5"}, std::nullopt, "", fpsError},
        {{"--fps", "60fps"}, std::nullopt, "", fpsError},
        {{"--fps", ""}, std::nullopt, "", fpsError},
        {{"--fps", "99999999999999999999"}, std::nullopt, "", fpsError},
        {{"--fps"}, std::nullopt, "", "option --fps needs a value"},
        {{"--trace"}, std::nullopt, "", "option --trace needs a value"},
    };
    for (const auto& c : cases) {
        std::vector<const char*> argv = {"bladebow"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        // The last cases have a single argument, so the second is read only when it is there.
        SCOPED_TRACE(c.args.size() > 1 ? std::string(c.args[0]) + " " + c.args[1] : c.args[0]);
        RunOptions o;
        std::string error;
        const bool ok = parseRunOptions(static_cast<int>(argv.size()), argv.data(), o, error);
        // An empty error text in a case means that parsing should succeed. The search below then
        // matches trivially, because an empty string is found in any text.
        EXPECT_EQ(ok, *c.error == '\0') << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        if (ok) {
            EXPECT_EQ(o.fps, c.fps);
            // The rate becomes a frame time: 30 gives 1/30 s, and no rate gives 1/60 s.
            EXPECT_EQ(Runner::headlessFrameSecondsFor(o), 1.0f / c.fps.value_or(60));
            EXPECT_EQ(o.traceFile, c.trace);
        }
    }
}

// Every number of the command line: NaN, infinities, signs, fractions, trailing text and
// values past the range are refused with the range in the message.
TEST(RunOptionsTest, BadNumbersAreRefusedSayingWhatIsExpected) {
    const std::string whole = "expected a whole number from ";
    const std::string seconds = "expected seconds from 0 to 10000000, got '";
    const struct {
        const char* option;
        std::vector<const char*> bad;
        std::string expected;
    } cases[] = {
        {"--frames",
         {"nan", "inf", "-1", "1.5", "1e3", "1000000001", "9e99", "12x", ""},
         whole + "0 to 1000000000"},
        {"--seconds", {"nan", "NAN", "inf", "-inf", "-0.5", "1e8", "1e999", "2s", ""}, seconds},
        {"--monkey", {"nan", "infinity", "-1", "20000000"}, seconds},
        {"--scene", {"nan", "-1", "2.5", "1001", "0x1", " 1"}, whole + "0 to 1000"},
        {"--fps", {"nan", "inf", "0", "-60", "1001", "60.0"}, whole + "1 to 1000"},
        {"--seed",
         {"nan", "inf", "-1", "1.5", "18446744073709551616", "99999999999999999999"},
         whole + "0 to 18446744073709551615"},
        {"--window",
         {"99999999999x1080", "1920x", "x1080", "1920x1080x", "-1920x1080", "319x180"},
         "expected WIDTHxHEIGHT, from 320x180 to 16384x16384"},
    };
    for (const auto& c : cases) {
        for (const char* value : c.bad) {
            SCOPED_TRACE(std::string(c.option) + " '" + value + "'");
            // --headless is always there, because --monkey is refused without it and its bad
            // numbers would not be what the message is about.
            const char* argv[] = {"bladebow", "--headless", c.option, value};
            RunOptions o;
            std::string error;
            EXPECT_FALSE(parseRunOptions(4, argv, o, error));
            EXPECT_NE(error.find(std::string("option ") + c.option + ": " + c.expected),
                      std::string::npos)
                << error;
        }
    }
    // Includes the largest values allowed: 1000000000 frames and seed 18446744073709551615, the
    // highest 64-bit unsigned number. One more than either is among the refused values above.
    const char* good[] = {
        "bladebow", "--headless", "--frames", "1000000000",           "--seconds", "0.25",
        "--scene",  "12",         "--seed",   "18446744073709551615", "--monkey",  "120"};
    RunOptions o;
    std::string error;
    // 12 is the number of entries in good, program name included, and has to change along with the
    // list.
    ASSERT_TRUE(parseRunOptions(12, good, o, error)) << error;
    EXPECT_EQ(o.frames, 1000000000L);
    EXPECT_EQ(o.seconds, 0.25);
    EXPECT_EQ(o.scene, 12);
    EXPECT_EQ(o.seed, 18446744073709551615ull);
    EXPECT_EQ(o.monkeySeconds, 120.0);
    // The number is fine here; the command line is refused because it does not ask for a headless
    // run.
    const char* windowed[] = {"bladebow", "--monkey", "5"};
    RunOptions inWindow;
    EXPECT_FALSE(parseRunOptions(3, windowed, inWindow, error));
    EXPECT_NE(error.find("--monkey plays headless only"), std::string::npos) << error;
}

TEST(RunOptionsTest, ScriptUserFolderAndRecordingOptions) {
    struct Case {
        std::vector<const char*> args;
        bool ok;
        const char* error;
    };
    // Recording goes together with playing a script in a window, but not with --headless.
    const Case cases[] = {
        {{"--headless", "--input", "p.txt", "--user-dir", "/u"}, true, ""},
        {{"--input", "p.txt", "--record", "r.txt"}, true, ""},
        {{"--headless", "--record", "r.txt"}, false, "--record needs a window"},
        {{"--user-dir"}, false, "option --user-dir needs a value"},
    };
    for (const auto& c : cases) {
        std::vector<const char*> argv = {"bladebow"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        RunOptions o;
        std::string error;
        EXPECT_EQ(parseRunOptions(static_cast<int>(argv.size()), argv.data(), o, error), c.ok)
            << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // Picks out the first case: the recording case also starts with --headless but is refused,
        // so its options are not looked at.
        if (c.ok && std::string(c.args[0]) == "--headless") {
            EXPECT_EQ(o.inputFile, "p.txt");
            // A folder given on the command line is used exactly as it was written, with no app
            // name added.
            EXPECT_EQ(userFolder(o), fs::path("/u"));
        }
    }
}

} // namespace
} // namespace bb::test
