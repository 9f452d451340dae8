#pragma once

#include "engine/core/Registry.h"
#include "engine/physics/PhysicsFields.h"

#include <string>
#include <vector>

namespace bb {

/// Pushes rigid bodies away from its object's position. explode(at) moves the object there and,
/// one physics step later, pushes every rigid body with a collider within `radius` of the
/// object's world position, away from it: full `force` at the centre fading to nothing at the
/// radius, plus `upwardLift` times that upwards (RigidBody::addExplosionForce). The first step
/// after the call is waited out, so that fragments made at the same moment have their bodies;
/// the push goes into the step after it. A body whose object is named `sparedName` is never
/// pushed.
/// Levels keep one at the top of the hierarchy, so its local position is a world position.
///
/// Data: "force" (newtons over one step, default 50), "radius" (units, default 3),
/// "upwardLift" (default 0.5), "layers" (which physics layers it pushes; default all),
/// "sparedName" (objects of this name are never pushed; empty, the default: none).
/// Operation: "Explode" (push around where it stands now).
class ExplosionForce : public Component {
  public:
    /// Sets the object's local position to `at` (keeping its z; a world position for an
    /// object at the top of the hierarchy) and pushes one step later.
    void explode(Vec2 at);
    /// Pushes around the object's current position one step later.
    void explodeHere();

    float force() const { return force_; }
    float radius() const { return radius_.value; }
    float upwardLift() const { return upwardLift_; }
    /// Pushes still waiting for their step.
    int pending() const { return static_cast<int>(waiting_.size()); }

    void fixedUpdate() override;
    void onDisable() override;

    static void describe(TypeBuilder<ExplosionForce>& t);

  private:
    void push();

    float force_ = 50;
    PositiveFloat radius_{3};
    float upwardLift_ = 0.5f;
    LayerMask layers_{~0u};
    std::string sparedName_;
    // One entry per push asked for: whether its waiting step has begun.
    std::vector<bool> waiting_;
};

} // namespace bb
