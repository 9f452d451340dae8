/*
 * Turns trigger contact and the boss's flag into damage. Enter and exit events only record whether
 * the hero is inside; each physics step then asks the derived zone for the flag and hits when both
 * hold. onStart must run first, since it finds the boss and the hero that the steps use.
 */
#include "game/enemies/BossDamageZone.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/enemies/Enemy_Div.h"
#include "game/player/PlayerController.h"

namespace bb {

BossDamageZone::BossDamageZone(int damage) : givendamagetoplayer(damage) {}

void BossDamageZone::describe(TypeBuilder<BossDamageZone>& t) {
    t.operation("AlternativeDamagePlayer", &BossDamageZone::AlternativeDamagePlayer);
}

void BossDamageZone::onStart() {
    lookUpArea();
    player = world().findObjectOfType<PlayerController>();
    div = world().findObjectOfType<Enemy_Div>();
}

void BossDamageZone::onTriggerEnter(Collider& other) {
    if (other.gameObject().compareTag("Player")) {
        isplayercolliding = true;
    }
}

void BossDamageZone::onTriggerExit(Collider& other) {
    if (other.gameObject().compareTag("Player")) {
        isplayercolliding = false;
    }
}

void BossDamageZone::fixedUpdate() {
    const Enemy_Div* boss = div.get();
    // followBoss comes before the contact test so that the zone's copy of the flag is refreshed
    // even while nobody is inside.
    if (boss != nullptr && followBoss(*boss) && isplayercolliding) {
        DamagePlayer();
    }
}

void BossDamageZone::DamagePlayer() {
    AlternativeDamagePlayer();
    startRoutine(CanAttackAgain(0.01f));
}

void BossDamageZone::AlternativeDamagePlayer() {
    wasbeaten = true;
    if (PlayerController* hero = player.get()) {
        hero->Damage(static_cast<float>(givendamagetoplayer), &gameObject());
    }
}

Routine BossDamageZone::CanAttackAgain(float waitTime) {
    co_await wait(waitTime);
    wasbeaten = false;
}

} // namespace bb
