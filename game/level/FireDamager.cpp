/*
 * Trigger entry and exit set a flag that update turns into damage, at most once per cooldown.
 * wasbeaten closes the gate before the hit, and clearAfter opens it 0.4 seconds later for the next
 * update to hit again.
 */
#include "game/level/FireDamager.h"

#include "game/GameplayBalance.h"

namespace bb {

FireDamager::FireDamager() : playerdamage(GameplayBalance::Damage_ByFire) {}

void FireDamager::onStart() {
    player.findHero(*this);
}

void FireDamager::onTriggerEnter(Collider& other) {
    if (HeroHazard::isHero(other)) {
        isplayercolliding = true;
    }
}

void FireDamager::onTriggerExit(Collider& other) {
    // Any hero collider leaving counts as the hero leaving.
    if (HeroHazard::isHero(other)) {
        isplayercolliding = false;
    }
}

void FireDamager::update() {
    if (!isplayercolliding || wasbeaten) {
        return;
    }
    wasbeaten = true;
    player.hurt(static_cast<float>(playerdamage), *this);
    startRoutine(clearAfter(0.4f, wasbeaten));
}

} // namespace bb
