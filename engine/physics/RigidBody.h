#pragma once

#include "engine/core/Registry.h"
#include "engine/physics/PhysicsFields.h"

#include <box2d/box2d.h>
#include <limits>
#include <vector>

namespace bb {

class Collider;
class PhysicsWorld;

/// Whether a push is spread over the next physics step or changes the velocity at once.
enum class ForceMode { Force, Impulse };

/// A body the physics simulation moves. It carries the colliders of its object and of the
/// children that have no rigid body of their own. After every step it writes its pose into
/// the object's transform; code that sets the transform moves (teleports) the body before the
/// next step, and a kinematic body moved that way sweeps there, carrying what stands on it.
/// Removing the component leaves its colliders static, where code puts them.
///
/// Data: "bodyType" ("dynamic" or "kinematic"), "mass" (kg, default 1), "gravityScale"
/// (default 1), "fixedRotation" (default false), "linearDamping", "angularDamping".
class RigidBody : public Component {
  public:
    /// Velocity in units per second. On a moving kinematic body, what stands on it moves with
    /// it: the velocity read includes the carrier's, and one set by code before the next
    /// step is taken as relative to the carrier (walking on it).
    Vec2 velocity() const;
    void setVelocity(Vec2 velocity);
    /// Degrees per second, counter-clockwise.
    float angularVelocity() const;
    void setAngularVelocity(float degreesPerSecond);

    /// A continuous force (newtons), applied over the next physics step only: the velocity
    /// changes by force × step / mass. Call it every step to keep pushing.
    void addForce(Vec2 force);
    /// An instant change of momentum: the velocity changes by impulse / mass now.
    void addImpulse(Vec2 impulse);
    /// Pushes away from `centre`, fading linearly to nothing at `radius`; `upwardLift` adds an
    /// upward share of the push (0.5: half as much again upwards). Nothing beyond the radius.
    void addExplosionForce(float force, Vec2 centre, float radius, float upwardLift = 0,
                           ForceMode mode = ForceMode::Force);

    float gravityScale() const { return gravityScale_; }
    void setGravityScale(float scale);
    float mass() const { return mass_.value; }
    /// Values at or below 0 are refused with a log line.
    void setMass(float mass);
    bool isKinematic() const { return type_ == BodyType::Kinematic; }
    /// A kinematic body ignores gravity, forces and impulses; turning it off lets it fall.
    void setKinematic(bool kinematic);
    bool fixedRotation() const { return fixedRotation_; }
    float linearDamping() const { return linearDamping_.value; }

    /// The pose after the latest physics step (degrees for rotation).
    Vec2 position() const { return current_; }
    float rotation() const { return currentRotation_; }
    /// The pose between the last two steps: alpha 0 is the step before, 1 the latest. Drawing
    /// passes the frame's leftover fraction of a step so motion is smooth at any refresh rate.
    Vec2 interpolatedPosition(float alpha) const;
    float interpolatedRotation(float alpha) const;
    bool isAwake() const;
    /// The Box2D body while the component is enabled (null otherwise), for what the API above
    /// does not cover. Do not destroy it or its fixtures.
    b2Body* box2dBody() const { return body_; }
    /// The colliders it carries.
    const std::vector<Collider*>& colliders() const { return attached_; }

    void onEnable() override;
    void onDisable() override;

    static void describe(TypeBuilder<RigidBody>& t);

  private:
    friend class PhysicsWorld;
    friend class Collider;
    static constexpr std::size_t noSlot = std::numeric_limits<std::size_t>::max();
    bool refuse(Vec2 value, const char* what) const;

    BodyType type_ = BodyType::Dynamic;
    PositiveFloat mass_{1};
    float gravityScale_ = 1;
    bool fixedRotation_ = false;
    NonNegativeFloat linearDamping_{0};
    NonNegativeFloat angularDamping_{0.05f};

    PhysicsWorld* physics_ = nullptr;
    b2Body* body_ = nullptr;
    std::vector<Collider*> attached_;
    std::size_t slot_ = noSlot;
    bool massDirty_ = false;
    // How far the solid shapes reach: inward from their edges (the thinnest) and outward from
    // the centre of mass. A step that moves farther than half the thinnest part needs
    // continuous collision so as not to pass through thin terrain.
    float thickness_ = 0;
    float reach_ = 0;
    // Kept while there is no Box2D body.
    Vec2 velocity_{};
    float angularVelocity_ = 0;
    Vec2 pendingForce_{};
    Vec2 pendingImpulse_{};
    // Poses of the last two steps, for drawing.
    Vec2 previous_{}, current_{};
    float previousRotation_ = 0, currentRotation_ = 0;
    // The transform as last written, to notice code moving the object.
    Vec3 writtenPosition_{};
    float writtenRotation_ = 0;
    // A kinematic body moved by code gets a velocity for one step; this is restored after.
    bool sweeping_ = false;
    // The carrier's velocity included in the body's at the last step, and whether code set the
    // velocity since (then it is relative to the carrier).
    b2Vec2 carried_{0, 0};
    bool velocitySet_ = false;
    b2Vec2 sweepLinear_{0, 0};
    float sweepAngular_ = 0;
};

/// Where an object is drawn this frame: a body between its last two physics steps (so motion
/// is smooth at any refresh rate), anything else at its transform.
Vec3 drawnPosition(GameObject& object, float alpha);
/// The same for code that keeps the object's rigid body (null for none) rather than looking
/// for it every frame.
Vec3 drawnPositionWithBody(GameObject& object, const RigidBody* body, float alpha);

} // namespace bb
