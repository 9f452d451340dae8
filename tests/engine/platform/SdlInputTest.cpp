/*
 * Checks what the game sees of keys, pads, mouse and fingers once SDL events have passed through
 * SdlInput. A test sends events, calls frame() and then reads the input, since presses, releases
 * and pointer reports belong to one frame. Held keys and the last device carry over between
 * frames, so tests either release what they pressed or build a fresh world for each case.
 */
#include "engine/input/KeyNames.h"
#include "tests/engine/platform/SdlEvents.h"

namespace bb::test {
namespace {

class SdlInputTest : public QuietLogTest {
  protected:
    SdlInputWorld w;
};

TEST_F(SdlInputTest, KeysArriveByTheirNames) {
    const std::pair<const char*, SDL_Keycode> keys[] = {
        {"a", SDLK_a},
        {"d", SDLK_d},
        {"space", SDLK_SPACE},
        {"escape", SDLK_ESCAPE},
        {"f2", SDLK_F2},
        {"left", SDLK_LEFT},
        {"r", SDLK_r},
        {"return", SDLK_RETURN},
        {"left shift", SDLK_LSHIFT},
        {"E", SDLK_e},
        {"keypad enter", SDLK_KP_ENTER},
    };
    for (const auto& [name, code] : keys) {
        SCOPED_TRACE(name);
        w.send(keyEvent(code, true));
        w.frame();
        EXPECT_TRUE(w.input->keyHeld(name));
        EXPECT_TRUE(w.input->keyDown(name));
        // Asks for a key other than the one pressed: "d" while "a" is down, "a" for the rest. This
        // holds only because every turn of the loop releases its key at the end.
        EXPECT_FALSE(w.input->keyHeld(code == SDLK_a ? "d" : "a")) << "another key";
        w.send(keyEvent(code, false));
        w.frame();
        EXPECT_TRUE(w.input->keyUp(name));
        EXPECT_FALSE(w.input->keyHeld(name));
    }
    // Looking up known names, the capital "E" included, must not log a warning.
    EXPECT_EQ(Log::lines().size(), 0u);
}

TEST_F(SdlInputTest, AutoRepeatIsNotANewPressNorIsAReleaseWithoutAPress) {
    w.send(keyEvent(SDLK_SPACE, true));
    w.frame();
    // The frame before has used up the real press, so a true keyDown now could only come from the
    // repeat.
    w.send(keyEvent(SDLK_SPACE, true, true));
    w.frame();
    EXPECT_FALSE(w.input->keyDown("space"));
    EXPECT_TRUE(w.input->keyHeld("space"));
    // A release that never had a press (held before the window opened) changes nothing.
    w.send(keyEvent(SDLK_q, false));
    w.frame();
    EXPECT_FALSE(w.input->keyUp("q"));
}

// Every key SDL can report reaches the game under a name the game accepts, and every name
// the game accepts is a key SDL can report: scripts, code and the keyboard agree.
TEST_F(SdlInputTest, KeyNamesAndSdlKeysMatchBothWays) {
    // Walks the scancodes and turns each name into a key code. Numbers that give no key are
    // skipped.
    for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
        const char* scancodeName = SDL_GetScancodeName(static_cast<SDL_Scancode>(sc));
        const SDL_Keycode code = SDL_GetKeyFromName(scancodeName);
        if (code == SDLK_UNKNOWN) {
            continue;
        }
        SCOPED_TRACE(scancodeName);
        const std::string name = SdlInput::keyName(keyEvent(code, true));
        EXPECT_FALSE(name.empty());
        // A name that keyName() returns unchanged is already in the form the game uses, so scripts
        // and events meet on the same text.
        EXPECT_EQ(keyName(name), name);
    }
    for (std::string_view name : longKeyNames()) {
        SCOPED_TRACE(name);
        // SDL needs a terminated C string, which a string_view does not promise, hence the copy.
        const SDL_Keycode code = SDL_GetKeyFromName(std::string(name).c_str());
        ASSERT_NE(code, SDLK_UNKNOWN);
        // The keys are not released here. In a shared world a second name for a key already held
        // would not count as a new press.
        SdlInputWorld fresh;
        fresh.send(keyEvent(code, true));
        fresh.frame();
        EXPECT_TRUE(fresh.input->keyDown(name));
    }
}

TEST_F(SdlInputTest, StickValuesScaleToMinusOneToOne) {
    struct Case {
        Sint16 stick;
        float want;
    };
    // The value is divided by 32767 and is not stretched after the dead zone of 0.2: 6000 gives
    // 0.183 and reads 0, while 6554 gives 0.20002 and passes unchanged. -32768 would give slightly
    // less than -1, so it has to be clamped.
    const Case cases[] = {
        {0, 0},
        {6000, 0}, // 0.18: inside the dead zone
        {-6000, 0},
        {6554, 6554 / 32767.0f}, // 0.2: at the edge
        {16384, 16384 / 32767.0f},
        {32767, 1},
        {-32768, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stick);
        w.send(padStickEvent(3, c.stick));
        w.frame();
        EXPECT_FLOAT_EQ(w.input->axis("Horizontal"), c.want);
    }
    // The d-pad moves the same axis.
    w.send(padStickEvent(3, 0));
    // The stick was centred just before, so the -1 can come from the d-pad alone.
    w.send(padButtonEvent(3, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true));
    w.frame();
    EXPECT_EQ(w.input->axis("Horizontal"), -1.0f);
}

TEST_F(SdlInputTest, FaceButtonsAreNamedByPosition) {
    const std::pair<SDL_GameControllerButton, const char*> buttons[] = {
        {SDL_CONTROLLER_BUTTON_A, "AButton"},
        {SDL_CONTROLLER_BUTTON_B, "BButton"},
        {SDL_CONTROLLER_BUTTON_X, "XButton"},
        {SDL_CONTROLLER_BUTTON_Y, "YButton"},
    };
    for (const auto& [button, name] : buttons) {
        SCOPED_TRACE(name);
        w.send(padButtonEvent(0, button, true));
        w.frame();
        for (const auto& [otherButton, other] : buttons) {
            // This compares pointers, not text. It works because both names come from the same
            // array, so they are equal just for the same entry.
            EXPECT_EQ(w.input->buttonHeld(other), other == name) << other;
        }
        w.send(padButtonEvent(0, button, false));
        w.frame();
        EXPECT_TRUE(w.input->buttonUp(name));
    }
    // A shoulder button leaves the frame's state empty, yet it does count as a press of the pad
    // for lastDevice(), as the test of the last device shows.
    w.send(padButtonEvent(0, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true));
    w.frame();
    EXPECT_EQ(frameState(*w.input), "h0.000 ");
}

TEST_F(SdlInputTest, UnpluggingThePadInUseReleasesItsButtonsAndTellsTheGame) {
    std::vector<AppEvent> seen;
    auto sub = w.events->subscribe([&](AppEvent e) { seen.push_back(e); });
    w.send(padButtonEvent(7, SDL_CONTROLLER_BUTTON_B, true));
    w.send(padStickEvent(7, 30000));
    // Pad 8 presses and lets go, so it is known but holds nothing; the stick of pad 7 then moves
    // last and makes 7 the pad in use.
    w.send(padButtonEvent(8, SDL_CONTROLLER_BUTTON_X, true));
    w.send(padButtonEvent(8, SDL_CONTROLLER_BUTTON_X, false));
    w.send(padStickEvent(7, 31000)); // pad 7 is the one in use
    w.frame();
    // No event announced the pads: both are counted because they sent input.
    ASSERT_EQ(w.input->gamepadCount(), 2);

    w.send(padRemovedEvent(8));
    w.frame();
    EXPECT_TRUE(seen.empty()) << "a pad nobody used was unplugged";

    w.send(padRemovedEvent(7));
    w.frame();
    EXPECT_EQ(seen, (std::vector<AppEvent>{AppEvent::GamepadRemoved}));
    // No button-up event was sent. The removal itself has to release B, or the game would see it
    // held for good.
    EXPECT_TRUE(w.input->buttonUp("BButton"));
    EXPECT_FALSE(w.input->buttonHeld("BButton"));
    EXPECT_EQ(w.input->axis("Horizontal"), 0.0f);
    EXPECT_EQ(w.input->gamepadCount(), 0);
    // Both removals are logged, but just the one of pad 7 carries the extra words.
    EXPECT_EQ(countLogLines("gamepad removed"), 2u);
    EXPECT_EQ(countLogLines("(the one in use)"), 1u);
    // Removing it again (a late duplicate report) is harmless.
    w.send(padRemovedEvent(7));
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(SdlInputTest, MouseAndFingersArriveAsPointerReportsOfOneFrame) {
    w.input->setViewSize(1280, 720);
    w.send(mouseEvent(SDL_MOUSEMOTION, 100, 100));
    w.send(mouseEvent(SDL_MOUSEMOTION, 640, 360)); // merged with the one before
    w.send(mouseEvent(SDL_MOUSEBUTTONDOWN, 640, 360));
    // The right button and the mouse event SDL makes from a touch must leave no report. If the
    // copy got through, one tap would count twice.
    w.send(mouseEvent(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT));
    w.send(mouseEvent(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    w.send(fingerEvent(SDL_FINGERDOWN, 501, 0.25f, 0.5f));
    w.send(fingerEvent(SDL_FINGERDOWN, 502, 0.75f, 0.5f));
    w.frame();
    // Positions are scaled from the 1280 by 720 view to 1920 by 1080: 640 / 1280 * 1920 = 960 for
    // the mouse, 0.25 * 1920 = 480 for the first finger. SDL finger ids 501 and 502 become
    // pointers 0 and 1, and the mouse is -1.
    EXPECT_EQ(frameState(*w.input),
              "h0.000 p-1:move@960.0,540.0 p-1:down@960.0,540.0 p0:down@480.0,540.0 "
              "p1:down@1440.0,540.0 ");
    EXPECT_TRUE(w.input->pointerHeld(PointerEvent::mouseId));
    EXPECT_TRUE(w.input->pointerHeld(1));

    // The first finger lifts; the next touch takes its free number.
    w.send(fingerEvent(SDL_FINGERUP, 501, 0.25f, 0.5f));
    w.send(fingerEvent(SDL_FINGERMOTION, 502, 0.5f, 0.5f));
    w.send(fingerEvent(SDL_FINGERDOWN, 503, 0.0f, 1.0f));
    w.send(fingerEvent(SDL_FINGERMOTION, 999, 0.0f, 0.0f)); // never went down
    w.frame();
    // Pointer 0 goes up and down within one frame, so the reports must keep the order of the
    // events; swapped, the new touch would look lifted.
    EXPECT_EQ(frameState(*w.input),
              "h0.000 p0:up@480.0,540.0 p1:move@960.0,540.0 p0:down@0.0,1080.0 ");
    EXPECT_EQ(w.input->pointerPosition(1), (Vec2{960, 540}));

    w.frame();
    EXPECT_TRUE(w.input->pointerEvents().empty()) << "reports last one frame";
}

TEST_F(SdlInputTest, LastDeviceIsTheOneOfTheLastPress) {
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
    // The events of a case all arrive before one frame, and the last press among them wins. In "a
    // key let go" the key-up comes last, but the finger was the last press, so the answer is
    // Touch. The stick counts as a press once past the dead zone: 6000 is 0.18 and does not,
    // -20000 is about -0.61 and does.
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
        // A new world for each case, so that no device or held key is left over from the one
        // before.
        SdlInputWorld fresh;
        for (const SDL_Event& e : c.events) {
            fresh.send(e);
        }
        fresh.frame();
        // Comparing names instead of enum values makes a failure readable.
        EXPECT_STREQ(inputDeviceName(fresh.input->lastDevice()), inputDeviceName(c.want));
    }

    // Like every input, it holds still for the frame and changes with the next one.
    w.send(key);
    w.frame();
    w.send(finger);
    EXPECT_EQ(w.input->lastDevice(), D::Keyboard);
    w.frame();
    EXPECT_EQ(w.input->lastDevice(), D::Touch);
}

} // namespace
} // namespace bb::test
