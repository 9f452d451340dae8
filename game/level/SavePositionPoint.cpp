/*
 * Has the hero save its position once, at the first entry of a collider tagged Player. Hero and
 * animator are looked up at the start and each is optional: a checkpoint without an animator still
 * saves.
 */
#include "game/level/SavePositionPoint.h"

#include "engine/animation/Animator.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/level/LevelChecks.h"
#include "game/player/PlayerController.h"

namespace bb {

void SavePositionPoint::check(std::vector<FieldProblem>& problems) const {
    levelcheck::needTriggerArea(gameObject(), problems);
}

void SavePositionPoint::onStart() {
    player = world().findObjectOfType<PlayerController>();
    savepointanim = gameObject().getComponentInChildren<Animator>();
}

void SavePositionPoint::onTriggerEnter(Collider& other) {
    if (wassaved || !other.gameObject().compareTag("Player")) {
        return;
    }
    if (savepointanim) {
        savepointanim->setTrigger("Save");
    }
    // A hero with several colliders can enter several times; the flag lets one entry through.
    wassaved = true;
    if (player) {
        player->SavePlayerPosition();
    }
}

} // namespace bb
