/*
 * Patrols and strikes in two stages. Each physics step while alive reports the speed to the
 * animator, moves, and asks for the attack if the hero is on the segment between AttackStart and
 * AttackEnd. The damage comes only from MakeDamageToPlayer, registered by name so that the
 * animation can call it at its hit frame. onStart draws the walking speed, which PlayCharacters
 * gives back after a pause.
 */
#include "game/enemies/Enemy_Swordman.h"

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/GameplayBalance.h"
#include "game/audio/SoundControl.h"
#include "game/player/PlayerController.h"

#include <cmath>

namespace bb {

void Enemy_Swordman::describe(TypeBuilder<Enemy_Swordman>& t) {
    t.field("SwordSwaps", &Enemy_Swordman::SwordSwaps)
        .field("AttackStart", &Enemy_Swordman::AttackStart)
        .field("AttackEnd", &Enemy_Swordman::AttackEnd)
        .field("currentspeed", &Enemy_Swordman::currentspeed)
        .operation("MakeDamageToPlayer", &Enemy_Swordman::MakeDamageToPlayer)
        .operation("PlayStepSound", &Enemy_Swordman::PlayStepSound);
}

void Enemy_Swordman::check(std::vector<FieldProblem>& problems) const {
    PatrolEnemy::check(problems);
    needPoint(AttackStart, "AttackStart", problems);
    needPoint(AttackEnd, "AttackEnd", problems);
}

void Enemy_Swordman::onStart() {
    health = GameplayBalance::Health_Enemy_Swordman;
    aud = gameObject().getComponent<AudioSource>();
    lookUpBody(circlebox);
    currentspeed = world().random().range(minmoveSpeed, maxmoveSpeed);
    speed = currentspeed;
    takeCurrentPoint();
    removeRigidBody();
}

void Enemy_Swordman::fixedUpdate() {
    if (isdead) {
        removeWhenDead();
        return;
    }
    if (anim) {
        anim->setFloat(speedParameter, std::abs(speed));
    }
    Move();
    if (heroInReach() != nullptr && anim) {
        anim->setTrigger("Attack");
    }
}

Collider* Enemy_Swordman::heroInReach() {
    // With either point unset the swordsman has no reach: it never starts an attack, and its hit
    // frame finds nobody.
    if (!AttackStart || !AttackEnd) {
        return nullptr;
    }
    return heroOnSegment(AttackStart->transform().position().xy(),
                         AttackEnd->transform().position().xy());
}

void Enemy_Swordman::PauseCharacters() {
    speed = 0;
}

void Enemy_Swordman::PlayCharacters() {
    speed = currentspeed;
}

void Enemy_Swordman::MakeDamageToPlayer() {
    if (isdead) {
        return; // the hit frame of a strike cut short by death
    }
    const int damage = GameplayBalance::Damage_ByEnemySwordman;
    MakeSoundSword();
    // Reach is tested again at the hit frame, so a hero who stepped away after the strike began is
    // not hurt. The sound above plays either way.
    if (Collider* hit = heroInReach()) {
        // A collider whose own object has no PlayerController passes the reach test but takes no
        // damage.
        if (auto* hero = hit->gameObject().getComponent<PlayerController>()) {
            hero->Damage(static_cast<float>(damage), &gameObject());
        }
    }
}

void Enemy_Swordman::MakeSoundSword() {
    if (SoundControl::instance) {
        SoundControl::instance->RandomizeSFX(SwordSwaps);
    }
}

void Enemy_Swordman::PlayStepSound() {
    playStep(aud.get());
}

void Enemy_Swordman::Death() {
    fallDead(circlebox);
}

} // namespace bb
