#include "game/level/TrapScript_Newer.h"

#include "engine/animation/Animator.h"
#include "game/GameplayBalance.h"

namespace bb {

TrapScript_Newer::TrapScript_Newer() : givendamagetoplayer(GameplayBalance::Damage_ByTrap) {}

void TrapScript_Newer::onStart() {
    player.findHero(*this);
}

void TrapScript_Newer::onTriggerEnter(Collider& other) {
    if (wasbeaten || !HeroHazard::isHero(other)) {
        return;
    }
    wasbeaten = true;
    player.hurt(static_cast<float>(givendamagetoplayer), *this);
    // The snap is only shown: a trap without an animator hurts all the same.
    if (auto* anim = gameObject().getComponentInChildren<Animator>()) {
        anim->setTrigger("Snap");
    }
    startRoutine(clearAfter(0.3f, wasbeaten));
}

} // namespace bb
