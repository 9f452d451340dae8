/*
 * Passes the hero's entry into the trigger area on to the linked rock's Fall. An unset fallrock is
 * reported by check, and at run time the entry then does nothing.
 */
#include "game/level/Falltherock.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/level/FallenRock.h"

namespace bb {

void Falltherock::onTriggerEnter(Collider& other) {
    if (other.gameObject().compareTag("Player") && fallrock) {
        fallrock->Fall();
    }
}

void Falltherock::check(std::vector<FieldProblem>& problems) const {
    if (!fallrock) {
        problems.push_back({"fallrock", "is not set: pick the rock (a FallingRock) it drops"});
    }
}

void Falltherock::describe(TypeBuilder<Falltherock>& t) {
    t.field("fallrock", &Falltherock::fallrock);
}

} // namespace bb
