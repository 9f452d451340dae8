/*
 * Gives hazards one way to find, recognise and hurt the hero, plus a timed flag reset. findHero
 * has to run before hurt, which does nothing while its reference is empty.
 */
#include "game/level/HeroHazard.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/player/PlayerController.h"

namespace bb {

void HeroHazard::findHero(const Component& hazard) {
    player = hazard.world().findObjectOfType<PlayerController>();
}

void HeroHazard::hurt(float damage, Component& hazard) const {
    if (PlayerController* hero = player.get()) {
        hero->Damage(damage, &hazard.gameObject());
    }
}

bool HeroHazard::isHero(const Collider& other) {
    return other.gameObject().compareTag("Player");
}

Routine clearAfter(float seconds, bool& flag) {
    co_await wait(seconds);
    flag = false;
}

} // namespace bb
