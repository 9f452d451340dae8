/*
 * Drives Window with hand-made events and checks what it handles itself: sleeping, focus, requests
 * to close and the fullscreen keys. Other events go on to the input world attached in SetUp(),
 * where they show after w.frame(), while the window's own state and the app events are checked
 * straight after handleEvent(). Only one test opens a real window.
 */
#include "engine/platform/Window.h"

#include "tests/engine/platform/SdlEvents.h"

#include <cstdlib>

namespace bb::test {
namespace {

class WindowTest : public ::testing::Test {
  protected:
    // The last argument of setenv is 0, so a video driver already chosen in the environment is
    // kept. It has to be set before a test opens a window.
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        // Windows without a screen: the dummy video driver.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        sub = w.events->subscribe([this](AppEvent e) { seen.push_back(e); });
        window.attach(w.input, w.events);
    }
    void TearDown() override { Log::setEcho(true); }
    InputWorld w;
    Window window;
    std::vector<AppEvent> seen;
    // Declared last and so destroyed first, while the list its callback writes to and the world it
    // listens to still exist.
    AppEvents::Subscription sub;
};

TEST_F(WindowTest, MinimiseAndBackgroundPutTheLoopToSleepAndTellTheGameOnce) {
    struct Step {
        SDL_Event event;
        bool sleeping;
    };
    // Being minimised or hidden and being in the background are separate reasons to sleep, and the
    // loop wakes when none is left. The second step adds a reason and the third removes one, so
    // neither tells the game anything: six events give four reports.
    const Step steps[] = {
        {windowEvent(SDL_WINDOWEVENT_MINIMIZED), true},
        {appEvent(SDL_APP_WILLENTERBACKGROUND), true},
        {windowEvent(SDL_WINDOWEVENT_RESTORED), true}, // the app is still in the background
        {appEvent(SDL_APP_DIDENTERFOREGROUND), false},
        {windowEvent(SDL_WINDOWEVENT_HIDDEN), true},
        {windowEvent(SDL_WINDOWEVENT_SHOWN), false},
    };
    for (const auto& s : steps) {
        window.handleEvent(s.event);
        EXPECT_EQ(window.sleeping(), s.sleeping) << s.event.type;
    }
    EXPECT_EQ(seen,
              (std::vector<AppEvent>{AppEvent::EnteredBackground, AppEvent::EnteredForeground,
                                     AppEvent::EnteredBackground, AppEvent::EnteredForeground}));
}

TEST_F(WindowTest, LosingFocusLetsGoOfHeldKeys) {
    window.handleEvent(keyEvent(SDLK_d, true));
    w.frame();
    EXPECT_TRUE(w.input->keyHeld("d"));
    window.handleEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    w.frame();
    EXPECT_TRUE(w.input->keyUp("d"));
    EXPECT_FALSE(w.input->keyHeld("d"));
    window.handleEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_EQ(seen, (std::vector<AppEvent>{AppEvent::FocusLost, AppEvent::FocusGained}));
}

TEST_F(WindowTest, QuitAndTerminateAskTheLoopToEnd) {
    for (Uint32 type : {SDL_QUIT, SDL_APP_TERMINATING}) {
        // A new window for each type, as a request already made would hide a missing one.
        Window other;
        EXPECT_FALSE(other.closeRequested());
        other.handleEvent(appEvent(type));
        EXPECT_TRUE(other.closeRequested()) << type;
    }
}

TEST_F(WindowTest, OpenWindowFeedsPointerPositionsAndTogglesFullscreen) {
    std::string error;
    ASSERT_TRUE(window.open("test", Window::defaultWidth, Window::defaultHeight, error)) << error;
    window.attach(w.input, w.events);
    ASSERT_NE(window.renderer(), nullptr);
    window.handleEvent(mouseEvent(SDL_MOUSEBUTTONDOWN, 640, 360));
    w.frame();
    ASSERT_EQ(w.input->pointerEvents().size(), 1u);
    EXPECT_EQ(w.input->pointerEvents()[0].position, (Vec2{960, 540}));

    // F11 and Alt+Enter switch fullscreen and are not game keys.
    SDL_Event altEnter = keyEvent(SDLK_RETURN, true);
    altEnter.key.keysym.mod = KMOD_LALT;
    // F11 down turns fullscreen on and its release leaves it alone; Alt+Enter turns it off, and
    // Enter without Alt changes nothing.
    const std::pair<SDL_Event, bool> keys[] = {
        {keyEvent(SDLK_F11, true), true},
        {keyEvent(SDLK_F11, false), true},
        {altEnter, false},
        {keyEvent(SDLK_RETURN, false), false},
        {keyEvent(SDLK_RETURN, true), false},
    };
    for (const auto& [event, fullscreen] : keys) {
        window.handleEvent(event);
        EXPECT_EQ(window.fullscreen(), fullscreen);
    }
    w.frame();
    EXPECT_FALSE(w.input->keyDown("f11"));
    EXPECT_TRUE(w.input->keyDown("return")) << "a plain Enter is a game key";
    window.present();
}

} // namespace
} // namespace bb::test
