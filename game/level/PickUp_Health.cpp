/*
 * Adds health to the hero on contact and comes to rest after a settling time. The first trigger
 * contact of any kind, not just the hero's, starts Settle, which removes the body and box 1.5
 * seconds later.
 */
#include "game/level/PickUp_Health.h"

#include "engine/audio/Audio.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "game/GameplayBalance.h"
#include "game/player/PlayerController.h"

namespace bb {

PickUp_Health::PickUp_Health() : addedhealth(GameplayBalance::addedHealth) {}

void PickUp_Health::onStart() {
    findHero();
    rigid2d = gameObject().getComponent<RigidBody>();
    boxcol = gameObject().getComponent<BoxCollider>();
    scatter(rigid2d.get());
}

void PickUp_Health::onTriggerEnter(Collider& other) {
    if (!settling) {
        settling = true;
        startRoutine(Settle());
    }
    PlayerController* hero = player.get();
    // Taken once, even when two hero colliders touch it in one step; never by a dead hero.
    if (taken || hero == nullptr || hero->death_state() ||
        !other.gameObject().compareTag("Player")) {
        return;
    }
    // The swordsman and the archer keep separate health values, so the active one decides whether
    // there is anything to heal.
    const float health = hero->swordsmanActive() ? hero->SwordmanHealth : hero->ArchermanHealth;
    // Returning here, before taken is set, means a touch at full health does not use up the
    // pickup.
    if (health == hero->maxHealth) {
        return;
    }
    taken = true;
    hero->AddHealth(addedhealth);
    if (!pickupsounds.empty()) {
        Audio::playClipAtPoint(world(), pickupsounds.front(), transform().position().xy());
    }
    world().destroy(gameObject());
}

Routine PickUp_Health::Settle() {
    co_await wait(1.5f);
    if (RigidBody* body = rigid2d.get()) {
        world().destroy(*body);
    }
    if (BoxCollider* box = boxcol.get()) {
        world().destroy(*box);
    }
}

} // namespace bb
