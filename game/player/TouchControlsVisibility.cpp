/*
 * Derives the visibility of the touch controls from the input device used last. Each update turns
 * that device into shown_, or keeps the old value, and apply then writes it to the canvas group.
 */
#include "game/player/TouchControlsVisibility.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/CanvasGroup.h"

namespace bb {

void TouchControlsVisibility::onStart() {
    if (!touchControls) {
        Log::line("TouchControlsVisibility on '" + gameObject().name() +
                  "': field 'touchControls' names no object; nothing is shown or hidden");
    }
    // Applies the state at once, so the controls do not wait for the first regular update to be
    // hidden.
    update();
}

void TouchControlsVisibility::update() {
    if (const Input* input = world().module<Input>()) {
        switch (input->lastDevice()) {
        case InputDevice::Touch:
            shown_ = true;
            break;
        case InputDevice::Keyboard:
        case InputDevice::Gamepad:
            shown_ = false;
            break;
        // Both keep the last decision: controls shown by a touch stay shown when the mouse is
        // used.
        case InputDevice::None:
        case InputDevice::Mouse:
            break;
        }
    }
    apply();
}

void TouchControlsVisibility::apply() {
    if (CanvasGroup* group = touchControls.get()) {
        group->setAlpha(shown_ ? 1.0f : 0.0f);
        group->setInteractable(shown_);
        group->setBlocksRaycasts(shown_);
    }
}

void TouchControlsVisibility::describe(TypeBuilder<TouchControlsVisibility>& t) {
    t.field("touchControls", &TouchControlsVisibility::touchControls);
}

} // namespace bb
