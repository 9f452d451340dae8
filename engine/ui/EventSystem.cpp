#include "engine/ui/EventSystem.h"

#include "engine/core/World.h"

namespace bb {

EventSystem* EventSystem::current(const World& world) {
    return world.findObjectOfType<EventSystem>();
}

void EventSystem::describe(TypeBuilder<EventSystem>& t) {
    t.field("firstSelected", &EventSystem::firstSelected_);
}

} // namespace bb
