/*
 * Deals 5000 damage to the hero or an enemy entering the zone, through their usual damage calls.
 */
#include "game/level/DeathZoneScript.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/enemies/Enemy_Class.h"

namespace bb {

DeathZoneScript::DeathZoneScript() : givendeathdamage(5000.0f) {}

void DeathZoneScript::onStart() {
    player.findHero(*this);
}

void DeathZoneScript::onTriggerEnter(Collider& other) {
    GameObject& target = other.gameObject();
    // The hero is handled first through HeroHazard, which passes this zone along as the cause;
    // Enemy_Class::Damage takes only the amount.
    if (HeroHazard::isHero(other)) {
        player.hurt(givendeathdamage, *this);
        return;
    }
    if (target.compareTag("Enemy")) {
        if (auto* enemy = target.getComponent<Enemy_Class>()) {
            enemy->Damage(givendeathdamage);
        }
    }
}

} // namespace bb
