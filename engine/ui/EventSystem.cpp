/*
 * Looks up the event system of a world, and routes select() through the holder's component rather
 * than current(), so the holder decides whose selection changes.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/World.h"

namespace bb {

EventSystem* EventSystem::current(const World& world) {
    return world.findObjectOfType<EventSystem>();
}

void EventSystem::select(GameObject* holder, GameObject* object) {
    if (holder == nullptr || object == nullptr) {
        return;
    }
    if (auto* system = holder->getComponent<EventSystem>()) {
        system->setSelected(object);
    }
}

void EventSystem::describe(TypeBuilder<EventSystem>& t) {
    t.field("firstSelected", &EventSystem::firstSelected_);
}

} // namespace bb
