#include "engine/input/Input.h"
#include "engine/platform/AppEvents.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "game/player/PlayerController.h"
#include "game/player/TimeControlClass.h"

namespace bb {

void PlayerController::OpenPauseMenu() {
    ispausemenuopened = true;
    pauseChangedFrame = world().time().frameCount();
    TimeControlClass::Pause(world());
    world().time().setTimeScale(0);
    if (Button_PauseGame) {
        Button_PauseGame->setInteractable(false);
    }
    if (pausemenu) {
        pausemenu->setActive(true);
    }
    EventSystem::select(world().find("EventSystem"), world().find("Button_Resume"));
}

void PlayerController::ResumeGame() {
    ispausemenuopened = false;
    pauseChangedFrame = world().time().frameCount();
    world().time().setTimeScale(1);
    if (Button_PauseGame) {
        Button_PauseGame->setInteractable(true);
    }
    TimeControlClass::Resume(world());
    if (pausemenu) {
        pausemenu->setActive(false);
    }
}

bool PlayerController::finishShown() const {
    return world().find("MissionCompletedPanel") != nullptr;
}

void PlayerController::update() {
    Input* input = world().module<Input>();
    if (input == nullptr) {
        return;
    }
    // Read every frame, not every step: no step runs while paused, and the key must resume.
    const bool toggle =
        input->keyDown(keys(*input).pause) || input->buttonDown(NamedButton::YButton);
    // A pause or resume by button in this frame wins over a key pressed in the same frame.
    if (toggle && pauseChangedFrame != world().time().frameCount() && !finishShown()) {
        PauseMenuController();
    }
}

void PlayerController::PauseMenuController() {
    if (ispausemenuopened) {
        ResumeGame();
    } else {
        OpenPauseMenu();
    }
}

void PlayerController::watchApplication() {
    AppEvents* events = world().module<AppEvents>();
    if (events == nullptr) {
        return;
    }
    // A player who looks away, leaves the game or loses the gamepad comes back to a paused game.
    events->subscribe(*this, [this](AppEvent event) {
        const bool away = event == AppEvent::FocusLost || event == AppEvent::EnteredBackground ||
                          event == AppEvent::GamepadRemoved;
        const bool paused = pausemenu && pausemenu->activeSelf();
        if (away && !paused && !finishShown() && world().time().timeScale() > 0) {
            OpenPauseMenu();
        }
    });
}

} // namespace bb
