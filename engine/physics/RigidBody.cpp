/*
 * Lets a rigid body be set up and pushed whether or not its Box2D body exists. Without one,
 * velocities stay in fields and pushes add up in pending sums; with one, they go straight to it.
 * Vectors that are not finite are turned away before reaching either. Enabling and disabling go
 * through PhysicsWorld, and the drawing helpers blend the poses of the last two steps.
 */
#include "engine/physics/RigidBody.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

namespace bb {

namespace {
b2Vec2 toB2(Vec2 v) {
    return {v.x, v.y};
}
bool finite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}
} // namespace

// True means the caller must drop the value. Scalars arrive as a vector with 0 for y, so one check
// serves both.
bool RigidBody::refuse(Vec2 value, const char* what) const {
    if (finite(value)) {
        return false;
    }
    // One NaN would spread through the whole simulation.
    Log::line("object '" + gameObject().name() + "': RigidBody: " + what +
              " is not a finite number; ignored");
    return true;
}

Vec2 RigidBody::velocity() const {
    if (body_ == nullptr) {
        return velocity_;
    }
    const b2Vec2 v = body_->GetLinearVelocity();
    return {v.x, v.y};
}

void RigidBody::setVelocity(Vec2 velocity) {
    if (refuse(velocity, "velocity")) {
        return;
    }
    velocity_ = velocity;
    velocitySet_ = true;
    if (body_ != nullptr) {
        body_->SetLinearVelocity(toB2(velocity));
    }
}

float RigidBody::angularVelocity() const {
    // The field holds degrees per second while Box2D works in radians, so just the body's value is
    // converted.
    return body_ == nullptr ? angularVelocity_ : body_->GetAngularVelocity() / degreesToRadians;
}

void RigidBody::setAngularVelocity(float degreesPerSecond) {
    if (refuse({degreesPerSecond, 0}, "angular velocity")) {
        return;
    }
    angularVelocity_ = degreesPerSecond;
    if (body_ != nullptr) {
        body_->SetAngularVelocity(degreesPerSecond * degreesToRadians);
    }
}

void RigidBody::addForce(Vec2 force) {
    if (refuse(force, "force")) {
        return;
    }
    if (body_ == nullptr) {
        pendingForce_ = pendingForce_ + force;
        return;
    }
    // The true wakes a sleeping body, which would otherwise ignore the force.
    body_->ApplyForceToCenter(toB2(force), true);
}

void RigidBody::addImpulse(Vec2 impulse) {
    if (refuse(impulse, "impulse")) {
        return;
    }
    if (body_ == nullptr) {
        pendingImpulse_ = pendingImpulse_ + impulse;
        return;
    }
    // The impulse divides by the mass: a collider change may have left Box2D's own value.
    if (massDirty_) {
        physics_->applyMass(*this);
    }
    body_->ApplyLinearImpulseToCenter(toB2(impulse), true);
}

void RigidBody::addExplosionForce(float force, Vec2 centre, float radius, float upwardLift,
                                  ForceMode mode) {
    if (radius <= 0) {
        return;
    }
    // Measured from the centre of mass, so the push gives no spin; without a body the last known
    // pose stands in.
    const Vec2 from =
        (body_ != nullptr ? Vec2{body_->GetWorldCenter().x, body_->GetWorldCenter().y} : current_) -
        centre;
    const float distance = from.length();
    if (distance >= radius) {
        return;
    }
    // With force 100, radius 4 and distance 1, share is 75; an upwardLift of 0.5 then adds 37.5
    // upwards.
    const float share = force * (1 - distance / radius);
    // At the very centre there is no direction to push in, and dividing by the distance would give
    // infinities or NaN, so the push goes straight up.
    const Vec2 away = distance > 1e-6f ? from * (1 / distance) : Vec2{0, 1};
    const Vec2 push = away * share + Vec2{0, share * upwardLift};
    if (mode == ForceMode::Force) {
        addForce(push);
    } else {
        addImpulse(push);
    }
}

void RigidBody::setGravityScale(float scale) {
    if (refuse({scale, 0}, "gravity scale")) {
        return;
    }
    gravityScale_ = scale;
    if (body_ != nullptr) {
        body_->SetGravityScale(scale);
        body_->SetAwake(true); // a resting body would otherwise sleep through the change
    }
}

void RigidBody::setMass(float mass) {
    // Written as !(mass > 0) so that NaN is refused too; mass <= 0 would be false for it.
    if (!(mass > 0) || !std::isfinite(mass)) {
        Log::line("object '" + gameObject().name() + "': RigidBody: mass must be above 0; kept " +
                  std::to_string(mass_.value));
        return;
    }
    mass_.value = mass;
    if (body_ != nullptr) {
        physics_->applyMass(*this);
    }
}

void RigidBody::setKinematic(bool kinematic) {
    const BodyType type = kinematic ? BodyType::Kinematic : BodyType::Dynamic;
    if (type == type_) {
        return;
    }
    type_ = type;
    if (body_ != nullptr) {
        body_->SetType(kinematic ? b2_kinematicBody : b2_dynamicBody);
        ++physics_->bodyTypeEdits_;
        // SetType makes Box2D work the mass out again from the fixtures, so the configured mass
        // has to be applied after it.
        physics_->applyMass(*this);
        // Contacts with static colliders change hands between Box2D and our own overlap test.
        for (Collider* c : attached_) {
            physics_->queueCheck(*c);
        }
    }
}

Vec2 RigidBody::interpolatedPosition(float alpha) const {
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    return previous_ + (current_ - previous_) * alpha;
}

// Angles blend as plain numbers with no wrap at 360: from 350 to 370, alpha 0.5 gives 360.
float RigidBody::interpolatedRotation(float alpha) const {
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    return previousRotation_ + (currentRotation_ - previousRotation_) * alpha;
}

bool RigidBody::isAwake() const {
    return body_ != nullptr && body_->IsAwake();
}

void RigidBody::onEnable() {
    physics_ = &PhysicsWorld::of(world());
    physics_->bodyEnabled(*this);
}

void RigidBody::onDisable() {
    // Null until the first onEnable, so a disable before that has nothing to undo.
    if (physics_ != nullptr) {
        physics_->bodyDisabled(*this);
    }
}

void RigidBody::describe(TypeBuilder<RigidBody>& t) {
    t.field("bodyType", &RigidBody::type_)
        .field("mass", &RigidBody::mass_)
        .field("gravityScale", &RigidBody::gravityScale_)
        .field("fixedRotation", &RigidBody::fixedRotation_)
        .field("linearDamping", &RigidBody::linearDamping_)
        .field("angularDamping", &RigidBody::angularDamping_);
}

Vec3 drawnPosition(GameObject& object, float alpha) {
    return drawnPositionWithBody(object, object.getComponent<RigidBody>(), alpha);
}

// The simulation is flat, so z comes from the transform. A disabled body's step poses no longer
// follow the object, hence the transform is used for it as well.
Vec3 drawnPositionWithBody(GameObject& object, const RigidBody* body, float alpha) {
    const Vec3 at = object.transform().position();
    if (body != nullptr && body->isActiveAndEnabled()) {
        const Vec2 p = body->interpolatedPosition(alpha);
        return {p.x, p.y, at.z};
    }
    return at;
}

} // namespace bb
