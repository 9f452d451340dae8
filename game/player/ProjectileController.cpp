/*
 * Launches an arrow once, on creation, and settles what it does to the things it touches. The sign
 * of the hero's x scale picks the direction, launchArrow applies the impulse and books the
 * removal, and a hit on an enemy removes the arrow earlier.
 */
#include "game/player/ProjectileController.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "game/GameplayBalance.h"
#include "game/enemies/Enemy_Class.h"
#include "game/player/PlayerController.h"

namespace bb {

// The damage comes from the balance constant and is not listed in describe, unlike the speed and
// the lifetime.
ProjectileController::ProjectileController() : givendamage(GameplayBalance::Damage_ByPlayerArrow) {}

void ProjectileController::onCreate() {
    myRB = gameObject().getComponent<RigidBody>();
    player = world().findObjectOfType<PlayerController>();
    float d = 1;
    if (player && player->transform().localScale().x < 0) {
        // The impulse only moves the body, so the arrow is turned separately to point left.
        transform().setLocalRotation(transform().localRotation() + 180);
        d = -1;
    }
    launchArrow(*this, myRB.get(), d, rocketSpeed, aliveTime);
}

void launchArrow(Component& arrow, RigidBody* body, float direction, float speed, float aliveTime) {
    if (body != nullptr) {
        body->addImpulse(Vec2{direction, 0} * speed);
    }
    // Booked even without a body, so an arrow that cannot move is removed too.
    arrow.world().destroy(arrow.gameObject(), aliveTime);
}

void ProjectileController::onTriggerEnter(Collider& other) {
    GameObject& target = other.gameObject();
    if (!target.compareTag("Enemy")) {
        return;
    }
    // An object tagged "Enemy" but lacking an Enemy_Class takes no damage and does not stop the
    // arrow.
    if (auto* enemy = target.getComponent<Enemy_Class>()) {
        enemy->Damage(static_cast<float>(givendamage));
        world().destroy(gameObject());
    }
}

void ProjectileController::describe(TypeBuilder<ProjectileController>& t) {
    t.field("rocketSpeed", &ProjectileController::rocketSpeed)
        .field("aliveTime", &ProjectileController::aliveTime);
}

} // namespace bb
