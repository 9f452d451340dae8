/*
 * Strips the polygon collider from active objects tagged "Destroyable" when SetPhysics is called;
 * the objects themselves stay, and inactive ones keep their collider.
 */
#include "game/level/Destruct.h"

#include "engine/core/World.h"
#include "engine/physics/PolygonCollider.h"

namespace bb {

void Destruct::SetPhysics() {
    for (GameObject* object : world().findWithTag("Destroyable")) {
        if (!object->activeInHierarchy()) {
            continue;
        }
        if (auto* collider = object->getComponent<PolygonCollider>()) {
            world().destroy(*collider);
        }
    }
}

void Destruct::describe(TypeBuilder<Destruct>& t) {
    t.operation("SetPhysics", &Destruct::SetPhysics);
}

} // namespace bb
