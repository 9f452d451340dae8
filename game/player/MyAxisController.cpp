/*
 * Turns pointer events on a screen control into a walking direction for the hero. Entering arms
 * the control, pressing sets +1 or -1, and releasing or leaving sets 0. The hero stores the value
 * and walks by it in its own fixedUpdate, so one press keeps it walking without further events.
 */
#include "game/player/MyAxisController.h"

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "game/player/PlayerController.h"

namespace bb {

void MyAxisController::onStart() {
    button = gameObject().getComponent<Button>();
    if (button) {
        // A click on the control calls nothing: it only walks.
        button->onClick.removeAll();
    }
    player = world().findObjectOfType<PlayerController>();
}

void MyAxisController::onPointerEnter(const UiPointerEvent&) {
    ispointeractive = true;
}

void MyAxisController::onPointerDown(const UiPointerEvent&) {
    // Releasing does not disarm the control: a second press without leaving it walks again.
    if (!ispointeractive || !player) {
        return;
    }
    switch (NewAxis) {
    case State::RightAxis:
        player->SetHorizontalAxis(1);
        break;
    case State::LeftAxis:
        player->SetHorizontalAxis(-1);
        break;
    }
}

void MyAxisController::onPointerUp(const UiPointerEvent&) {
    if (player) {
        player->SetHorizontalAxis(0);
    }
}

void MyAxisController::onPointerExit(const UiPointerEvent&) {
    ispointeractive = false;
    if (player) {
        player->SetHorizontalAxis(0);
    }
}

void MyAxisController::describe(TypeBuilder<MyAxisController>& t) {
    t.field("NewAxis", &MyAxisController::NewAxis);
}

} // namespace bb
