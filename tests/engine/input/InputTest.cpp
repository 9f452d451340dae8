/*
 * Drives the input module directly, as a window would, and checks what the game reads for keys,
 * buttons, the horizontal axis and pointers. The common pattern is to report an event, run a frame
 * and then ask, because a press or release becomes visible only in the next frame. Presses and
 * releases last for one frame while held state carries over, so tests with several rows either
 * undo each row or rely on the state the previous one left.
 */
#include "InputFixture.h"

namespace bb::test {
namespace {

class InputTest : public QuietLogTest {
  protected:
    // The test framework builds a new fixture for every test, so each starts with nothing held.
    // Within one test the state carries on from row to row.
    InputWorld w;
};

// Joins the three answers in a fixed order, with nothing for a false one, so an untouched key
// gives an empty string. A quick tap gives "down up" without "held".
std::string escapeState(const Input& in) {
    return std::string(in.keyDown("escape") ? "down " : "") +
           (in.keyHeld("escape") ? "held " : "") + (in.keyUp("escape") ? "up" : "");
}

// All physics steps of a frame must agree with each other and with the frame after them, or a
// press could be lost or counted differently depending on the step that asks. The rows form one
// sequence: the empty actions show what remains one frame after the press and after the release.
TEST_F(InputTest, KeyStateHoldsForEveryPhysicsStepOfTheFrame) {
    InputLog& log = w.log(escapeState);
    // Three fixed steps are due in a frame of 0.06 s.
    struct Step {
        const char* action;
        std::vector<std::string> want;
    };
    const Step steps[] = {
        {"press", {"step down held ", "step down held ", "step down held ", "frame down held "}},
        {"", {"step held ", "step held ", "step held ", "frame held "}},
        {"release", {"step up", "step up", "step up", "frame up"}},
        {"", {"step ", "step ", "step ", "frame "}},
        // Pressed and let go between two frames: it went down and up, and is not held.
        {"tap", {"step down up", "step down up", "step down up", "frame down up"}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.action);
        const std::string action = s.action;
        // A tap passes through both conditions, the press first. In the other order the release
        // would find nothing held and the key would stay down.
        if (action == "press" || action == "tap") {
            w.input->pressKey("escape");
        }
        if (action == "release" || action == "tap") {
            w.input->releaseKey("escape");
        }
        // The log only grows, so it is emptied to leave just the lines of this frame.
        log.lines.clear();
        w.frame(0.06f);
        EXPECT_EQ(log.lines, s.want);
    }
}

// The key is pressed under one spelling and released under the other, so the test would fail if
// the two were stored as separate keys.
TEST_F(InputTest, KeysReadTheSameByAnySpellingOfTheirName) {
    const std::pair<const char*, const char*> keys[] = {
        {"a", "a"},           {"d", "d"},           {"space", "space"},
        {"escape", "escape"}, {"F2", "f2"},         {"left", "left"},
        {"r", "r"},           {"Return", "return"}, {"Left Shift", "left shift"},
        {"E", "e"},           {" ", "space"},       {"-", "-"},
    };
    for (const auto& [pressed, name] : keys) {
        SCOPED_TRACE(pressed);
        w.input->pressKey(pressed);
        w.frame();
        EXPECT_TRUE(w.input->keyHeld(name));
        EXPECT_TRUE(w.input->keyDown(name));
        EXPECT_TRUE(w.input->keyDown(pressed));
        // Asks for a key that is not part of this row. Every row releases its key, so an earlier
        // one cannot answer here.
        EXPECT_FALSE(w.input->keyHeld(std::string(name) == "a" ? "d" : "a")) << "another key";
        w.input->releaseKey(name);
        w.frame();
        EXPECT_TRUE(w.input->keyUp(name));
        EXPECT_TRUE(w.input->keyUp(pressed));
        EXPECT_FALSE(w.input->keyHeld(name));
    }
    // Known names must not write to the log, however they are spelled.
    EXPECT_EQ(Log::lines().size(), 0u);
}

TEST_F(InputTest, AutoRepeatIsNotANewPressAndUnknownNamesReadFalseWithOneLogLine) {
    w.input->pressKey("space");
    w.frame();
    w.input->pressKey("space"); // the platform's auto-repeat, had it let one through
    w.frame();
    EXPECT_FALSE(w.input->keyDown("space"));
    EXPECT_TRUE(w.input->keyHeld("space"));
    // A release that never had a press (held before the window opened) changes nothing.
    w.input->releaseKey("q");
    w.frame();
    EXPECT_FALSE(w.input->keyUp("q"));

    // The unknown key is asked for through two different methods and the button twice through one,
    // yet each name is logged once. Code that asks in every frame therefore does not flood the
    // log.
    EXPECT_FALSE(w.input->keyHeld("no such key"));
    EXPECT_FALSE(w.input->keyDown("no such key"));
    EXPECT_FALSE(w.input->buttonHeld("ZButton"));
    EXPECT_FALSE(w.input->buttonHeld("ZButton"));
    EXPECT_EQ(w.input->axis("Vertical"), 0.0f);
    EXPECT_EQ(countLogLines("unknown key name 'no such key'"), 1u);
    EXPECT_EQ(countLogLines("unknown button 'ZButton'"), 1u);
    EXPECT_EQ(countLogLines("unknown axis 'Vertical'"), 1u);
}

// Opposite directions cancel to 0, whichever pair of keys makes them. Two keys for the same
// direction do not add up: "a" and "left" give -1, not -2.
TEST_F(InputTest, HorizontalAxisFromKeysIsExactlyMinusOneZeroOrOne) {
    struct Case {
        std::vector<const char*> held;
        float want;
    };
    const Case cases[] = {
        {{}, 0},
        {{"d"}, 1},
        {{"a"}, -1},
        {{"right"}, 1},
        {{"left"}, -1},
        {{"a", "d"}, 0},
        {{"left", "d"}, 0},
        {{"a", "left"}, -1},
        {{"w", "space"}, 0},
    };
    for (const auto& c : cases) {
        for (const char* k : c.held) {
            w.input->pressKey(k);
        }
        // The first frame already reads the full value: no smoothing.
        w.frame();
        EXPECT_EQ(w.input->axis("Horizontal"), c.want) << c.held.size() << " keys";
        // Clears the row's keys for the next one and shows that the axis falls back to 0 within
        // one frame.
        w.input->releaseAll();
        w.frame();
        EXPECT_EQ(w.input->axis("Horizontal"), 0.0f);
    }
}

// The value furthest from zero wins, and sources are not added: a stick at 0.5 with the pad's left
// button gives -1, not -0.5. The dead zone cuts without rescaling, so 0.2 reads as 0.2. In the
// last row the stick at -1 and the key at 1 are equally strong, and the key wins.
TEST_F(InputTest, StickHasADeadZoneAndTheStrongestSourceWins) {
    struct Case {
        float stick;
        bool dpadLeft;
        bool keyD;
        float script;
        float want;
    };
    const Case cases[] = {
        {0, false, false, 0, 0},           {0.18f, false, false, 0, 0},   // inside the dead zone
        {-0.18f, false, false, 0, 0},      {0.2f, false, false, 0, 0.2f}, // at the edge
        {0.5f, false, false, 0, 0.5f},     {1, false, false, 0, 1},
        {-1, false, false, 0, -1},         {0, true, false, 0, -1},
        {0.5f, true, false, 0, -1},        {-0.5f, false, true, 0, 1},
        {0, false, false, -0.25f, -0.25f}, {0.5f, false, false, -0.75f, -0.75f},
        {-1, false, true, 0.5f, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stick);
        // All four sources are set in every row, because each keeps its last value until told
        // otherwise. Releasing "d" when it is not held changes nothing.
        w.input->padAxis(3, PadAxis::LeftX, c.stick);
        w.input->padButton(3, PadButton::DpadLeft, c.dpadLeft);
        c.keyD ? w.input->pressKey("d") : w.input->releaseKey("d");
        w.input->setScriptAxis(c.script);
        w.frame();
        EXPECT_FLOAT_EQ(w.input->axis("Horizontal"), c.want);
    }
}

TEST_F(InputTest, FaceButtonsAreNamedByPosition) {
    const std::pair<PadButton, const char*> buttons[] = {
        {PadButton::South, "AButton"},
        {PadButton::East, "BButton"},
        {PadButton::West, "XButton"},
        {PadButton::North, "YButton"},
    };
    for (const auto& [button, name] : buttons) {
        SCOPED_TRACE(name);
        w.input->padButton(0, button, true);
        w.frame();
        // Checks every name while one button is pressed, so a button wired to two names, or to the
        // wrong one, is caught.
        for (const auto& [otherButton, other] : buttons) {
            EXPECT_EQ(w.input->buttonHeld(other), other == name) << other;
            EXPECT_EQ(w.input->buttonDown(other), other == name) << other;
        }
        // One more frame without events: the press is over but the button is still held.
        w.frame();
        EXPECT_TRUE(w.input->buttonHeld(name));
        EXPECT_FALSE(w.input->buttonDown(name));
        w.input->padButton(0, button, false);
        w.frame();
        EXPECT_TRUE(w.input->buttonUp(name));
        EXPECT_FALSE(w.input->buttonHeld(name));
    }
    // Shoulder buttons and the like are not named buttons.
    w.input->padButton(0, PadButton::LeftShoulder, true);
    w.frame();
    EXPECT_EQ(frameState(*w.input), "h0.000 ");
}

// The first release must not show as a release at all, since the other pad still holds the button.
// Only the last pad to let go produces one.
TEST_F(InputTest, ButtonHeldOnTwoPadsIsReleasedOnlyWhenBothLetGo) {
    w.input->padButton(1, PadButton::South, true);
    w.input->padButton(2, PadButton::South, true);
    w.frame();
    w.input->padButton(1, PadButton::South, false);
    w.frame();
    EXPECT_TRUE(w.input->buttonHeld("AButton"));
    EXPECT_FALSE(w.input->buttonUp("AButton"));
    w.input->padButton(2, PadButton::South, false);
    w.frame();
    EXPECT_TRUE(w.input->buttonUp("AButton"));
}

TEST_F(InputTest, WindowPointsMapToTheLetterboxedReferenceScreen) {
    struct Case {
        int width, height;
        Vec2 window;
        Vec2 want;
    };
    // The picture is scaled by the smaller of the two ratios and centred. For 1280 x 1024 that is
    // 1280 / 1920 = 2/3, giving a picture 720 high with bars of (1024 - 720) / 2 = 152. Window y 0
    // then becomes (0 - 152) / (2/3) = -228. Points in the bars are not clamped, so they come out
    // negative or beyond the screen.
    const Case cases[] = {
        {1920, 1080, {960, 540}, {960, 540}},
        {1280, 720, {640, 360}, {960, 540}},
        {1280, 720, {0, 0}, {0, 0}},
        {1280, 720, {1280, 720}, {1920, 1080}},
        // 5:4: bars above and below.
        {1280, 1024, {0, 152}, {0, 0}},
        {1280, 1024, {1280, 872}, {1920, 1080}},
        {1280, 1024, {640, 0}, {960, -228}},
        // Wider than 16:9: bars left and right.
        {2400, 1080, {240, 0}, {0, 0}},
        {2400, 1080, {2160, 1080}, {1920, 1080}},
        {2400, 1080, {0, 540}, {-240, 540}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        w.input->setViewSize(c.width, c.height);
        const Vec2 got = w.input->toReference(c.window);
        EXPECT_NEAR(got.x, c.want.x, 0.01f);
        EXPECT_NEAR(got.y, c.want.y, 0.01f);
    }
}

TEST_F(InputTest, PressesTheInterfaceDidNotTakeGoToTheWorldOncePerFrame) {
    std::vector<int> routed;
    w.input->setUntakenPressHandler([&](const PointerEvent& e) { routed.push_back(e.id); });
    // The interface takes finger 0 in its stage of the frame.
    struct Taker : Component {
        void update() override {
            // The loop needs a reference: marking a copy as taken would leave the module's own
            // event untouched.
            for (auto& e : world().module<Input>()->pointerEvents()) {
                if (e.id == 0) {
                    e.taken = true;
                }
            }
        }
    };
    w.world.createObject("Interface").addComponent<Taker>();
    // Of these four, finger 0 is taken by the component above and finger 2 only moves, so finger 1
    // and the mouse are left for the handler, in order of arrival.
    w.input->addPointer({.id = 0, .phase = PointerPhase::Down, .position = {100, 900}});
    w.input->addPointer({.id = 1, .phase = PointerPhase::Down, .position = {1500, 500}});
    w.input->addPointer({.id = 2, .phase = PointerPhase::Move, .position = {1, 1}});
    w.input->addPointer({.id = PointerEvent::mouseId, .phase = PointerPhase::Down});
    w.frame();
    EXPECT_EQ(routed, (std::vector<int>{1, PointerEvent::mouseId}));
    // Asking again after the frame, and running another one, must not deliver the same presses
    // twice.
    w.input->dispatchUntakenPresses();
    w.frame();
    EXPECT_EQ(routed.size(), 2u) << "each press is routed once";

    // Called early by the interface: the routing happens there, not again later.
    routed.clear();
    w.input->addPointer({.id = 3, .phase = PointerPhase::Down});
    struct EarlyRouter : Component {
        // Physics steps run before the update stage, so this call comes ahead of the frame's own
        // routing, which must then find nothing left to send.
        void fixedUpdate() override { world().module<Input>()->dispatchUntakenPresses(); }
    };
    w.world.createObject("Early").addComponent<EarlyRouter>();
    // 0.02 s is the length of one physics step, so at least one is due and the component above
    // does run.
    w.frame(0.02f);
    EXPECT_EQ(routed, (std::vector<int>{3}));
}

TEST_F(InputTest, ReleaseAllLetsGoOfKeysButtonsAndPointers) {
    w.input->pressKey("d");
    w.input->padButton(0, PadButton::North, true);
    w.input->addPointer({.id = 0, .phase = PointerPhase::Down, .position = {5, 6}});
    w.frame();
    // Everything let go here shows as an ordinary release in the next frame, so game code waiting
    // for one is not left hanging. The finger gets an up event at its last known position, 5, 6.
    w.input->releaseAll();
    w.frame();
    EXPECT_EQ(frameState(*w.input), "d^ h0.000 YButton^ p0:up@5.0,6.0 ");
}

} // namespace
} // namespace bb::test
