/*
 * Launches the arrow on start and, when it touches the hero, deals its damage and removes the
 * arrow.
 */
#include "game/enemies/ProjectileController_Enemy.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "game/GameplayBalance.h"
#include "game/player/PlayerController.h"
#include "game/player/ProjectileController.h"

namespace bb {

ProjectileController_Enemy::ProjectileController_Enemy()
    : givendamage(GameplayBalance::Damage_ByEnemyArcherman) {}

void ProjectileController_Enemy::describe(TypeBuilder<ProjectileController_Enemy>& t) {
    t.field("iswatchingright", &ProjectileController_Enemy::iswatchingright);
}

void ProjectileController_Enemy::onStart() {
    myRB = gameObject().getComponent<RigidBody>();
    launchArrow(*this, myRB.get(), iswatchingright ? -1.0f : 1.0f, rocketSpeed, aliveTime);
}

void ProjectileController_Enemy::onTriggerEnter(Collider& other) {
    GameObject& target = other.gameObject();
    // An arrow already marked for removal is ignored, so touching a second collider of the hero
    // cannot hurt twice.
    if (!target.compareTag("Player") || gameObject().destroyed()) {
        return;
    }
    // The arrow is spent only when a PlayerController took the damage; a tagged object without one
    // lets it fly on.
    if (auto* hero = target.getComponent<PlayerController>()) {
        hero->Damage(static_cast<float>(givendamage), &gameObject());
        world().destroy(gameObject());
    }
}

} // namespace bb
