/*
 * Turns the hero's first entry into a throw with two stages. onTriggerEnter sets the animation
 * bool and plays the sound, while the target changes only once SwitchTarget is called. Each stage
 * has its own latch, set before its effects, so neither happens twice.
 */
#include "game/level/LeverScript.h"

#include "engine/animation/Animator.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/audio/SoundControl.h"

namespace bb {

void LeverScript::onStart() {
    anim = gameObject().getComponent<Animator>();
}

void LeverScript::onTriggerEnter(Collider& other) {
    if (isplayed_ || !other.gameObject().compareTag("Player")) {
        return;
    }
    isplayed_ = true;
    if (anim) {
        anim->setBool("IsChangePosition", true);
    }
    if (SoundControl::instance && Leversound) {
        SoundControl::instance->RandomizeSFX({Leversound});
    }
}

void LeverScript::SwitchTarget() {
    // The animation may pass its event again (replayed, or looped by mistake): one switch.
    if (switched_) {
        return;
    }
    switched_ = true;
    if (GameObject* t = target.get()) {
        // The flip is relative: a target that is active at this moment goes off, an inactive one
        // comes on.
        t->setActive(!t->activeSelf());
    }
}

void LeverScript::check(std::vector<FieldProblem>& problems) const {
    // Looks the Animator up itself, because anim is empty until onStart has run.
    const auto* animator = gameObject().getComponent<Animator>();
    if (animator == nullptr) {
        problems.push_back({"Animator", "the lever needs an Animator with its controller"});
    } else if (!animator->controller()) {
        problems.push_back({"Animator.controller", "is not set"});
    }
}

void LeverScript::describe(TypeBuilder<LeverScript>& t) {
    t.field("Leversound", &LeverScript::Leversound)
        .field("target", &LeverScript::target)
        .operation("SwitchTarget", &LeverScript::SwitchTarget);
}

} // namespace bb
