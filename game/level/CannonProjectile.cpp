/*
 * Pushes the ball along direction on start, schedules its removal, and hurts the hero on touch
 * with a short pause between blows.
 */
#include "game/level/CannonProjectile.h"

#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"
#include "game/GameplayBalance.h"

namespace bb {

CannonProjectile::CannonProjectile() : playerdamage(GameplayBalance::Damage_ByCannon) {}

void CannonProjectile::describe(TypeBuilder<CannonProjectile>& t) {
    t.field("rocketSpeed", &CannonProjectile::rocketSpeed)
        .field("aliveTime", &CannonProjectile::aliveTime);
}

void CannonProjectile::onStart() {
    myRB = gameObject().getComponent<RigidBody>();
    player.findHero(*this);
    if (RigidBody* body = myRB.get()) {
        body->addImpulse(direction * (180.0f * rocketSpeed));
    }
    world().destroy(gameObject(), aliveTime);
}

void CannonProjectile::onTriggerEnter(Collider& other) {
    if (wasbeaten || !HeroHazard::isHero(other)) {
        return;
    }
    // Touches during the 0.4 seconds are dropped, not saved up: a hero who stays inside needs a
    // new entry to be hurt again.
    wasbeaten = true;
    player.hurt(static_cast<float>(playerdamage), *this);
    startRoutine(clearAfter(0.4f, wasbeaten));
}

} // namespace bb
