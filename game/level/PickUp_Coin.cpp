/*
 * Pays out a coin on the hero's first touch, then keeps the object for 0.4 seconds so that its own
 * sound source and animation have time to run. istrue is cleared before any effect, which makes
 * later touches return early. Sound, animation and sparkle are each skipped when not set up,
 * without affecting the points.
 */
#include "game/level/PickUp_Coin.h"

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/GameplayBalance.h"
#include "game/level/LevelChecks.h"
#include "game/player/PlayerController.h"

namespace bb {

void PickUp_Coin::describe(TypeBuilder<PickUp_Coin>& t) {
    t.field("coineffect", &PickUp_Coin::coineffect);
}

void PickUp_Coin::check(std::vector<FieldProblem>& problems) const {
    Pickups::check(problems);
    if (gameObject().getComponent<AudioSource>() == nullptr) {
        problems.push_back({"AudioSource", "the coin plays its pickup sound on its own source"});
    }
}

void PickUp_Coin::onStart() {
    audiosource = gameObject().getComponent<AudioSource>();
    anim = gameObject().getComponent<Animator>();
    findHero();
    pointsToAdd = GameplayBalance::coinPoints;
}

void PickUp_Coin::onTriggerEnter(Collider& other) {
    // The hero's body and feet colliders touch a coin in the same step: one coin, one take.
    if (!istrue || !other.gameObject().compareTag("Player")) {
        return;
    }
    istrue = false;
    // An empty result from randomSound means there is nothing to play, so the source stays silent.
    if (AudioSource* source = audiosource.get(); source != nullptr && randomSound(source)) {
        source->play();
    }
    if (anim) {
        anim->setTrigger("Pick");
    }
    if (!coineffect.empty()) {
        world().instantiate(coineffect, transform().position());
    }
    if (player) {
        player->AddPoints(pointsToAdd);
    }
    startRoutine(RemoveLater());
}

Routine PickUp_Coin::RemoveLater() {
    co_await wait(0.4f);
    world().destroy(gameObject());
}

} // namespace bb
