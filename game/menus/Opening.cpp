#include "game/menus/Opening.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "game/menus/AnyPress.h"
#include "game/menus/GameManager.h"

namespace bb {

void Opening::describe(TypeBuilder<Opening>& t) {
    t.operation("ThisDeactivate", &Opening::ThisDeactivate);
}

void Opening::onCreate() {
    if (GameManager::num == 1) {
        // Hidden at once as well: the destruction waits for the end of the frame, and the
        // opening must not flash over the menu for that one frame.
        gameObject().setActive(false);
        world().destroy(gameObject());
    }
    GameManager::num = 1;
}

void Opening::onStart() {
    if (EventSystem* events = EventSystem::current(world())) {
        menuSelection = events->selected();
        events->setSelected(nullptr);
    }
}

void Opening::update() {
    if (skipPressed()) {
        ThisDeactivate();
    }
}

void Opening::ThisDeactivate() {
    gameObject().setActive(false);
    EventSystem* events = EventSystem::current(world());
    if (events != nullptr && events->selected() == nullptr) {
        events->setSelected(menuSelection.get());
    }
}

bool Opening::skipPressed() const {
    const Input* input = world().module<Input>();
    return input != nullptr && anyPress(*input, false);
}

} // namespace bb
