/*
 * Makes the physics component types known to the global registry and attaches a physics module to
 * a world.
 */
#include "engine/physics/PhysicsSetup.h"

#include "engine/core/Registry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ChainCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PolygonCollider.h"
#include "engine/physics/RigidBody.h"

namespace bb {

void registerPhysicsComponents() {
    // The static's initialiser runs on the first call only, and C++ makes concurrent first callers
    // wait for it.
    static const bool once = [] {
        Registry& r = Registry::global();
        r.add<RigidBody>("RigidBody");
        r.add<Collider>("Collider");
        r.add<BoxCollider, Collider>("BoxCollider");
        r.add<CircleCollider, Collider>("CircleCollider");
        r.add<PolygonCollider, Collider>("PolygonCollider");
        r.add<ChainCollider, Collider>("ChainCollider");
        return true;
    }();
    (void)once;
}

void installPhysics(World& world) {
    // Called for its side effect: it adds the module if none exists.
    PhysicsWorld::of(world);
}

} // namespace bb
