/*
 * Turns presses on the walking controls into the hero's horizontal_axis. The base class writes
 * direction() on a press and 0 on a release, and the subclasses supply only the direction. Without
 * a player found in onStart, both do nothing.
 */
#include "game/player/WalkControl.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/player/PlayerController.h"

namespace bb {

void WalkControl::onStart() {
    player = world().findObjectOfType<PlayerController>();
}

void WalkControl::onPointerDown(const UiPointerEvent&) {
    const float d = direction();
    if (player && d != 0) {
        player->horizontal_axis = d;
    }
}

void WalkControl::onPointerUp(const UiPointerEvent&) {
    if (player) {
        player->horizontal_axis = 0;
    }
}

float AxisController::direction() const {
    switch (NewAxis) {
    case State::RightAxis:
        return 1;
    case State::LeftAxis:
        return -1;
    }
    // Reached only if NewAxis holds a value outside its enum; the 0 makes onPointerDown leave the
    // axis alone.
    return 0;
}

void AxisController::describe(TypeBuilder<AxisController>& t) {
    t.field("NewAxis", &AxisController::NewAxis);
}

void PointerEventsController::onPointerEnter(const UiPointerEvent&) {
    ++mouseOnCount;
    Log::line(std::to_string(mouseOnCount));
}

void PointerEventsController::describe(TypeBuilder<PointerEventsController>& t) {
    t.field("mouseOnCount", &PointerEventsController::mouseOnCount);
}

} // namespace bb
