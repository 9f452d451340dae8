#include "InputFixture.h"

namespace bb::test {
namespace {

class InputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
    }
    void TearDown() override { Log::setEcho(true); }
    InputWorld w;
};

std::string escapeState(const Input& in) {
    return std::string(in.keyDown("escape") ? "down " : "") +
           (in.keyHeld("escape") ? "held " : "") + (in.keyUp("escape") ? "up" : "");
}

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
        if (action == "press" || action == "tap") {
            w.input->pressKey(SDLK_ESCAPE);
        }
        if (action == "release" || action == "tap") {
            w.input->releaseKey(SDLK_ESCAPE);
        }
        log.lines.clear();
        w.frame(0.06f);
        EXPECT_EQ(log.lines, s.want);
    }
}

TEST_F(InputTest, KeysReadTheSameByNameAndByCode) {
    const std::pair<const char*, SDL_Keycode> keys[] = {
        {"a", SDLK_a},           {"d", SDLK_d},           {"space", SDLK_SPACE},
        {"escape", SDLK_ESCAPE}, {"f2", SDLK_F2},         {"left", SDLK_LEFT},
        {"r", SDLK_r},           {"return", SDLK_RETURN}, {"left shift", SDLK_LSHIFT},
        {"E", SDLK_e},
    };
    for (const auto& [name, code] : keys) {
        SCOPED_TRACE(name);
        w.input->handleEvent(keyEvent(code, true));
        w.frame();
        EXPECT_TRUE(w.input->keyHeld(name));
        EXPECT_TRUE(w.input->keyDown(name));
        EXPECT_TRUE(w.input->keyDown(code));
        EXPECT_FALSE(w.input->keyHeld(code == SDLK_a ? "d" : "a")) << "another key";
        w.input->handleEvent(keyEvent(code, false));
        w.frame();
        EXPECT_TRUE(w.input->keyUp(name));
        EXPECT_TRUE(w.input->keyUp(code));
        EXPECT_FALSE(w.input->keyHeld(name));
    }
    EXPECT_EQ(Log::lines().size(), 0u);
}

TEST_F(InputTest, AutoRepeatIsNotANewPressAndUnknownNamesReadFalseWithOneLogLine) {
    w.input->handleEvent(keyEvent(SDLK_SPACE, true));
    w.frame();
    w.input->handleEvent(keyEvent(SDLK_SPACE, true, true));
    w.frame();
    EXPECT_FALSE(w.input->keyDown("space"));
    EXPECT_TRUE(w.input->keyHeld("space"));
    // A release that never had a press (held before the window opened) changes nothing.
    w.input->handleEvent(keyEvent(SDLK_q, false));
    w.frame();
    EXPECT_FALSE(w.input->keyUp("q"));

    EXPECT_FALSE(w.input->keyHeld("no such key"));
    EXPECT_FALSE(w.input->keyDown("no such key"));
    EXPECT_FALSE(w.input->buttonHeld("ZButton"));
    EXPECT_FALSE(w.input->buttonHeld("ZButton"));
    EXPECT_EQ(w.input->axis("Vertical"), 0.0f);
    EXPECT_EQ(countLogLines("unknown key name 'no such key'"), 1u);
    EXPECT_EQ(countLogLines("unknown button 'ZButton'"), 1u);
    EXPECT_EQ(countLogLines("unknown axis 'Vertical'"), 1u);
}

TEST_F(InputTest, HorizontalAxisFromKeysIsExactlyMinusOneZeroOrOne) {
    struct Case {
        std::vector<SDL_Keycode> held;
        float want;
    };
    const Case cases[] = {
        {{}, 0},
        {{SDLK_d}, 1},
        {{SDLK_a}, -1},
        {{SDLK_RIGHT}, 1},
        {{SDLK_LEFT}, -1},
        {{SDLK_a, SDLK_d}, 0},
        {{SDLK_LEFT, SDLK_d}, 0},
        {{SDLK_a, SDLK_LEFT}, -1},
        {{SDLK_w, SDLK_SPACE}, 0},
    };
    for (const auto& c : cases) {
        for (SDL_Keycode k : c.held) {
            w.input->pressKey(k);
        }
        // The first frame already reads the full value: no smoothing.
        w.frame();
        EXPECT_EQ(w.input->axis("Horizontal"), c.want) << c.held.size() << " keys";
        w.input->releaseAll();
        w.frame();
        EXPECT_EQ(w.input->axis("Horizontal"), 0.0f);
    }
}

TEST_F(InputTest, StickHasADeadZoneAndTheStrongestSourceWins) {
    struct Case {
        Sint16 stick;
        bool dpadLeft;
        bool keyD;
        float script;
        float want;
    };
    const Case cases[] = {
        {0, false, false, 0, 0},
        {6000, false, false, 0, 0}, // 0.18: inside the dead zone
        {-6000, false, false, 0, 0},
        {6554, false, false, 0, 6554 / 32767.0f}, // 0.2: at the edge
        {16384, false, false, 0, 16384 / 32767.0f},
        {32767, false, false, 0, 1},
        {-32768, false, false, 0, -1},
        {0, true, false, 0, -1},
        {16384, true, false, 0, -1},
        {-16384, false, true, 0, 1},
        {0, false, false, -0.25f, -0.25f},
        {16384, false, false, -0.75f, -0.75f},
        {-32768, false, true, 0.5f, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stick);
        w.input->handleEvent(padStickEvent(3, c.stick));
        w.input->handleEvent(padButtonEvent(3, SDL_CONTROLLER_BUTTON_DPAD_LEFT, c.dpadLeft));
        c.keyD ? w.input->pressKey(SDLK_d) : w.input->releaseKey(SDLK_d);
        w.input->setScriptAxis(c.script);
        w.frame();
        EXPECT_FLOAT_EQ(w.input->axis("Horizontal"), c.want);
    }
}

TEST_F(InputTest, FaceButtonsAreNamedByPosition) {
    const std::pair<SDL_GameControllerButton, const char*> buttons[] = {
        {SDL_CONTROLLER_BUTTON_A, "AButton"},
        {SDL_CONTROLLER_BUTTON_B, "BButton"},
        {SDL_CONTROLLER_BUTTON_X, "XButton"},
        {SDL_CONTROLLER_BUTTON_Y, "YButton"},
    };
    for (const auto& [button, name] : buttons) {
        SCOPED_TRACE(name);
        w.input->handleEvent(padButtonEvent(0, button, true));
        w.frame();
        for (const auto& [otherButton, other] : buttons) {
            EXPECT_EQ(w.input->buttonHeld(other), other == name) << other;
            EXPECT_EQ(w.input->buttonDown(other), other == name) << other;
        }
        w.frame();
        EXPECT_TRUE(w.input->buttonHeld(name));
        EXPECT_FALSE(w.input->buttonDown(name));
        w.input->handleEvent(padButtonEvent(0, button, false));
        w.frame();
        EXPECT_TRUE(w.input->buttonUp(name));
        EXPECT_FALSE(w.input->buttonHeld(name));
    }
    // Shoulder buttons and the like are not named buttons.
    w.input->handleEvent(padButtonEvent(0, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true));
    w.frame();
    EXPECT_EQ(frameState(*w.input), "h0.000 ");
}

TEST_F(InputTest, ButtonHeldOnTwoPadsIsReleasedOnlyWhenBothLetGo) {
    w.input->handleEvent(padButtonEvent(1, SDL_CONTROLLER_BUTTON_A, true));
    w.input->handleEvent(padButtonEvent(2, SDL_CONTROLLER_BUTTON_A, true));
    w.frame();
    w.input->handleEvent(padButtonEvent(1, SDL_CONTROLLER_BUTTON_A, false));
    w.frame();
    EXPECT_TRUE(w.input->buttonHeld("AButton"));
    EXPECT_FALSE(w.input->buttonUp("AButton"));
    w.input->handleEvent(padButtonEvent(2, SDL_CONTROLLER_BUTTON_A, false));
    w.frame();
    EXPECT_TRUE(w.input->buttonUp("AButton"));
}

TEST_F(InputTest, UnpluggingThePadInUseReleasesItsButtonsAndTellsTheGame) {
    std::vector<AppEvent> seen;
    auto sub = w.events->subscribe([&](AppEvent e) { seen.push_back(e); });
    w.input->handleEvent(padButtonEvent(7, SDL_CONTROLLER_BUTTON_B, true));
    w.input->handleEvent(padStickEvent(7, 30000));
    w.input->handleEvent(padButtonEvent(8, SDL_CONTROLLER_BUTTON_X, true));
    w.input->handleEvent(padButtonEvent(8, SDL_CONTROLLER_BUTTON_X, false));
    w.input->handleEvent(padStickEvent(7, 31000)); // pad 7 is the one in use
    w.frame();
    ASSERT_EQ(w.input->gamepadCount(), 2);

    w.input->handleEvent(padRemovedEvent(8));
    w.frame();
    EXPECT_TRUE(seen.empty()) << "a pad nobody used was unplugged";

    w.input->handleEvent(padRemovedEvent(7));
    w.frame();
    EXPECT_EQ(seen, (std::vector<AppEvent>{AppEvent::GamepadRemoved}));
    EXPECT_TRUE(w.input->buttonUp("BButton"));
    EXPECT_FALSE(w.input->buttonHeld("BButton"));
    EXPECT_EQ(w.input->axis("Horizontal"), 0.0f);
    EXPECT_EQ(w.input->gamepadCount(), 0);
    EXPECT_EQ(countLogLines("gamepad removed"), 2u);
    EXPECT_EQ(countLogLines("(the one in use)"), 1u);
    // Removing it again (a late duplicate report) is harmless.
    w.input->handleEvent(padRemovedEvent(7));
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(InputTest, WindowPointsMapToTheLetterboxedReferenceScreen) {
    struct Case {
        int width, height;
        Vec2 window;
        Vec2 want;
    };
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

TEST_F(InputTest, MouseAndFingersArriveAsPointerReportsOfOneFrame) {
    w.input->setViewSize(1280, 720);
    w.input->handleEvent(mouseEvent(SDL_MOUSEMOTION, 100, 100));
    w.input->handleEvent(mouseEvent(SDL_MOUSEMOTION, 640, 360)); // merged with the one before
    w.input->handleEvent(mouseEvent(SDL_MOUSEBUTTONDOWN, 640, 360));
    w.input->handleEvent(mouseEvent(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT));
    w.input->handleEvent(
        mouseEvent(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    w.input->handleEvent(fingerEvent(SDL_FINGERDOWN, 501, 0.25f, 0.5f));
    w.input->handleEvent(fingerEvent(SDL_FINGERDOWN, 502, 0.75f, 0.5f));
    w.frame();
    EXPECT_EQ(frameState(*w.input),
              "h0.000 p-1:move@960.0,540.0 p-1:down@960.0,540.0 p0:down@480.0,540.0 "
              "p1:down@1440.0,540.0 ");
    EXPECT_TRUE(w.input->pointerHeld(PointerEvent::mouseId));
    EXPECT_TRUE(w.input->pointerHeld(1));

    // The first finger lifts; the next touch takes its free number.
    w.input->handleEvent(fingerEvent(SDL_FINGERUP, 501, 0.25f, 0.5f));
    w.input->handleEvent(fingerEvent(SDL_FINGERMOTION, 502, 0.5f, 0.5f));
    w.input->handleEvent(fingerEvent(SDL_FINGERDOWN, 503, 0.0f, 1.0f));
    w.input->handleEvent(fingerEvent(SDL_FINGERMOTION, 999, 0.0f, 0.0f)); // never went down
    w.frame();
    EXPECT_EQ(frameState(*w.input),
              "h0.000 p0:up@480.0,540.0 p1:move@960.0,540.0 p0:down@0.0,1080.0 ");
    EXPECT_EQ(w.input->pointerPosition(1), (Vec2{960, 540}));

    w.frame();
    EXPECT_TRUE(w.input->pointerEvents().empty()) << "reports last one frame";
}

TEST_F(InputTest, PressesTheInterfaceDidNotTakeGoToTheWorldOncePerFrame) {
    std::vector<int> routed;
    w.input->setUntakenPressHandler([&](const PointerEvent& e) { routed.push_back(e.id); });
    // The interface takes finger 0 in its stage of the frame.
    struct Taker : Component {
        void update() override {
            for (auto& e : world().module<Input>()->pointerEvents()) {
                if (e.id == 0) {
                    e.taken = true;
                }
            }
        }
    };
    w.world.createObject("Interface").addComponent<Taker>();
    w.input->addPointer({.id = 0, .phase = PointerPhase::Down, .position = {100, 900}});
    w.input->addPointer({.id = 1, .phase = PointerPhase::Down, .position = {1500, 500}});
    w.input->addPointer({.id = 2, .phase = PointerPhase::Move, .position = {1, 1}});
    w.input->addPointer({.id = PointerEvent::mouseId, .phase = PointerPhase::Down});
    w.frame();
    EXPECT_EQ(routed, (std::vector<int>{1, PointerEvent::mouseId}));
    w.input->dispatchUntakenPresses();
    w.frame();
    EXPECT_EQ(routed.size(), 2u) << "each press is routed once";

    // Called early by the interface: the routing happens there, not again later.
    routed.clear();
    w.input->addPointer({.id = 3, .phase = PointerPhase::Down});
    struct EarlyRouter : Component {
        void fixedUpdate() override { world().module<Input>()->dispatchUntakenPresses(); }
    };
    w.world.createObject("Early").addComponent<EarlyRouter>();
    w.frame(0.02f);
    EXPECT_EQ(routed, (std::vector<int>{3}));
}

TEST_F(InputTest, LastDeviceIsTheOneOfTheLastPress) {
    using D = InputDevice;
    const SDL_Event key = keyEvent(SDLK_a, true), keyUp = keyEvent(SDLK_a, false),
                    keyRepeat = keyEvent(SDLK_a, true, true),
                    finger = fingerEvent(SDL_FINGERDOWN, 5, 0.5f, 0.5f),
                    fingerMove = fingerEvent(SDL_FINGERMOTION, 5, 0.6f, 0.5f),
                    fingerUp = fingerEvent(SDL_FINGERUP, 5, 0.6f, 0.5f),
                    mouse = mouseEvent(SDL_MOUSEBUTTONDOWN, 10, 10),
                    mouseUp = mouseEvent(SDL_MOUSEBUTTONUP, 10, 10),
                    mouseMove = mouseEvent(SDL_MOUSEMOTION, 20, 20),
                    touchCopy =
                        mouseEvent(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
                    pad = padButtonEvent(0, SDL_CONTROLLER_BUTTON_A, true),
                    padUp = padButtonEvent(0, SDL_CONTROLLER_BUTTON_A, false),
                    shoulder = padButtonEvent(0, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true),
                    dpad = padButtonEvent(0, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true),
                    stickInside = padStickEvent(0, 6000), stickBeyond = padStickEvent(0, -20000);
    struct Case {
        const char* what;
        std::vector<SDL_Event> events;
        D want;
    };
    const Case cases[] = {
        {"nothing yet", {}, D::None},
        {"a key", {key}, D::Keyboard},
        {"a finger", {finger}, D::Touch},
        {"a finger's moves and lifting", {key, finger, fingerMove, fingerUp}, D::Touch},
        {"the mouse button", {finger, mouse}, D::Mouse},
        {"mouse moves and release do not count", {key, mouseMove, mouseUp}, D::Keyboard},
        {"the mouse copy of a touch", {key, touchCopy}, D::Keyboard},
        {"a key let go", {key, finger, keyUp}, D::Touch},
        {"a key's auto-repeat", {key, finger, keyRepeat}, D::Touch},
        {"a face button", {finger, pad}, D::Gamepad},
        {"any other pad button", {finger, shoulder}, D::Gamepad},
        {"the d-pad", {finger, dpad}, D::Gamepad},
        {"a pad button let go", {pad, finger, padUp}, D::Touch},
        {"the stick inside the dead zone", {finger, stickInside}, D::Touch},
        {"the stick beyond the dead zone", {finger, stickBeyond}, D::Gamepad},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InputWorld fresh;
        for (const SDL_Event& e : c.events) {
            fresh.input->handleEvent(e);
        }
        fresh.frame();
        EXPECT_STREQ(inputDeviceName(fresh.input->lastDevice()), inputDeviceName(c.want));
    }

    // Like every input, it holds still for the frame and changes with the next one.
    w.input->handleEvent(key);
    w.frame();
    w.input->handleEvent(finger);
    EXPECT_EQ(w.input->lastDevice(), D::Keyboard);
    w.frame();
    EXPECT_EQ(w.input->lastDevice(), D::Touch);
}

TEST_F(InputTest, ReleaseAllLetsGoOfKeysButtonsAndPointers) {
    w.input->pressKey(SDLK_d);
    w.input->handleEvent(padButtonEvent(0, SDL_CONTROLLER_BUTTON_Y, true));
    w.input->addPointer({.id = 0, .phase = PointerPhase::Down, .position = {5, 6}});
    w.frame();
    w.input->releaseAll();
    w.frame();
    EXPECT_EQ(frameState(*w.input), "d^ h0.000 YButton^ p0:up@5.0,6.0 ");
}

} // namespace
} // namespace bb::test
