#pragma once

namespace bb {

class World;

/// Registers RigidBody, BoxCollider, CircleCollider, PolygonCollider and ChainCollider. Safe
/// to call more than once.
void registerPhysicsComponents();
/// Adds the physics module to a world (once).
void installPhysics(World& world);

} // namespace bb
