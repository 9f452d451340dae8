/*
 * Runs the archer's patrol and splits its shot into two stages. While it lives, each physics step
 * moves it, tells the animator its speed and asks for the attack when the hero is on the sight
 * line. The arrow itself appears only when ArrowThrow is called, an operation registered by name
 * for the animation. Once the archer is dead, a step does nothing but removeWhenDead.
 */
#include "game/enemies/Enemy_Archer.h"

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "game/GameplayBalance.h"
#include "game/audio/SoundControl.h"

#include <cmath>

namespace bb {

void Enemy_Archer::describe(TypeBuilder<Enemy_Archer>& t) {
    t.field("RightArrow", &Enemy_Archer::RightArrow)
        .field("LeftArrow", &Enemy_Archer::LeftArrow)
        .field("guntip", &Enemy_Archer::guntip)
        .field("detectionback", &Enemy_Archer::detectionback)
        .field("ArrowThrows", &Enemy_Archer::ArrowThrows)
        .field("realspeed", &Enemy_Archer::realspeed)
        .operation("ArrowThrow", &Enemy_Archer::ArrowThrow)
        .operation("MakeSound_Arrow", &Enemy_Archer::MakeSound_Arrow)
        .operation("PlayStepSound", &Enemy_Archer::PlayStepSound);
}

void Enemy_Archer::check(std::vector<FieldProblem>& problems) const {
    PatrolEnemy::check(problems);
    needPoint(guntip, "guntip", problems);
    needPoint(detectionback, "detectionback", problems);
    if (LeftArrow.empty() || RightArrow.empty()) {
        problems.push_back({LeftArrow.empty() ? "LeftArrow" : "RightArrow",
                            "is not set: name the arrow template to shoot"});
    }
}

void Enemy_Archer::onStart() {
    health = GameplayBalance::Health_Enemy_Archerman;
    aud = gameObject().getComponent<AudioSource>();
    lookUpBody(circlebox);
    takeCurrentPoint();
    // The draw, between 4.5 and 6, replaces any realspeed from the scene data. It is kept apart
    // from speed so that a pause can zero speed without losing it.
    realspeed = world().random().range(minmoveSpeed, maxmoveSpeed);
    speed = realspeed;
    removeRigidBody();
}

void Enemy_Archer::fixedUpdate() {
    if (isdead) {
        removeWhenDead();
        return;
    }
    Move();
    if (anim) {
        anim->setFloat(speedParameter, std::abs(speed));
    }
    // The trigger is set again on every step the hero stays on the line; an archer without
    // detectionback never attacks.
    if (detectionback && heroOnSegment(position(), detectionback->transform().position().xy()) &&
        anim) {
        anim->setTrigger("Attack");
    }
}

void Enemy_Archer::PauseCharacters() {
    speed = 0;
}

void Enemy_Archer::PlayCharacters() {
    speed = realspeed;
}

void Enemy_Archer::ArrowThrow() {
    if (isdead) {
        return; // the release frame of a shot cut short by death
    }
    // The sound comes before the guntip test, so a shot without a bow tip is heard but looses no
    // arrow.
    MakeSound_Arrow();
    const TemplateRef& arrow = transform().localScale().x > 0 ? LeftArrow : RightArrow;
    if (guntip) {
        world().instantiate(arrow, guntip->transform().position());
    }
}

void Enemy_Archer::MakeSound_Arrow() {
    if (SoundControl::instance) {
        SoundControl::instance->RandomizeSFX(ArrowThrows);
    }
}

void Enemy_Archer::PlayStepSound() {
    playStep(aud.get());
}

void Enemy_Archer::Death() {
    fallDead(circlebox);
}

} // namespace bb
