/*
 * Drives the boss's walk, attacks, health bar and the end of the level. Each physics step tests
 * two segments for the hero: in reach, the boss stops and DifferentAttack picks an animation; out
 * of reach, walk follows the waypoints and may turn it round. The animations call the registered
 * operations, which switch the zone flags and play sounds. onStart must come first, as it sets the
 * drawn speed and the maximum health that the bar is divided by. Death stops the steps and leaves
 * a timed routine to finish the level.
 */
#include "game/enemies/Enemy_Div.h"

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/ui/Slider.h"
#include "game/GameplayBalance.h"
#include "game/enemies/Div_Baton_Attack.h"
#include "game/enemies/Div_Leg_Attack.h"
#include "game/level/FinishLevelScript.h"

#include <cmath>

namespace bb {

void Enemy_Div::describe(TypeBuilder<Enemy_Div>& t) {
    t.field("AttackStart", &Enemy_Div::AttackStart)
        .field("AttackEnd", &Enemy_Div::AttackEnd)
        .field("DetectionStart", &Enemy_Div::DetectionStart)
        .field("DetectionEnd", &Enemy_Div::DetectionEnd)
        .field("currentspeed", &Enemy_Div::currentspeed)
        .field("HealthSlider", &Enemy_Div::HealthSlider)
        .field("Div_Walk", &Enemy_Div::Div_Walk)
        .field("Div_Hit", &Enemy_Div::Div_Hit)
        .field("Div_Hit_2", &Enemy_Div::Div_Hit_2)
        .field("Div_Death", &Enemy_Div::Div_Death)
        .operation("ActivateLegAttack", &Enemy_Div::ActivateLegAttack)
        .operation("DeactivateLegAttack", &Enemy_Div::DeactivateLegAttack)
        .operation("ActivateBatonAttack", &Enemy_Div::ActivateBatonAttack)
        .operation("DeactivateBatonAttack", &Enemy_Div::DeactivateBatonAttack)
        .operation("PlaySound_LegHit", &Enemy_Div::PlaySound_LegHit)
        .operation("PlaySound_BatonHit", &Enemy_Div::PlaySound_BatonHit)
        .operation("PlaySound_StepSound", &Enemy_Div::PlaySound_StepSound)
        .operation("PlaySound_Death", &Enemy_Div::PlaySound_Death);
}

void Enemy_Div::check(std::vector<FieldProblem>& problems) const {
    PatrolEnemy::check(problems);
    needPoint(AttackStart, "AttackStart", problems);
    needPoint(AttackEnd, "AttackEnd", problems);
    needPoint(DetectionStart, "DetectionStart", problems);
    needPoint(DetectionEnd, "DetectionEnd", problems);
    if (!HealthSlider) {
        problems.push_back({"HealthSlider", "is not set: it needs the boss's health bar slider"});
    }
    // Without its zone an attack would still play but hurt nobody, since the boss deals no damage
    // of its own.
    if (gameObject().getComponentInChildren<Div_Leg_Attack>() == nullptr) {
        problems.push_back({"Div_Leg_Attack", "the boss needs its leg damage zone under it"});
    }
    if (gameObject().getComponentInChildren<Div_Baton_Attack>() == nullptr) {
        problems.push_back({"Div_Baton_Attack", "the boss needs its baton damage zone under it"});
    }
}

void Enemy_Div::onStart() {
    health = GameplayBalance::Health_Enemy_Div;
    maxHealth = GameplayBalance::MaxHealth_Enemy_Div;
    aud = gameObject().getComponent<AudioSource>();
    lookUpBody(circlebox);
    finishlevel = world().findObjectOfType<FinishLevelScript>();
    currentspeed = world().random().range(minmoveSpeed, maxmoveSpeed);
    speed = currentspeed;
    takeCurrentPoint();
    removeRigidBody();
}

void Enemy_Div::fixedUpdate() {
    // The body stays after death and does nothing more.
    if (isdead) {
        return;
    }
    if (anim) {
        anim->setFloat(speedParameter, std::abs(speed));
    }
    // Both segments are tested before the boss walks, so walk acts on where the hero stood at the
    // start of the step.
    const bool inReach = heroBetween(AttackStart, AttackEnd);
    isplayerbehind = heroBetween(DetectionStart, DetectionEnd);
    if (inReach) {
        speed = 0;
        DifferentAttack();
    } else {
        // Speed is set again on each step out of reach, because the branch above leaves it at 0; a
        // boss standing guard keeps 0 until walk releases it.
        speed = standsguard ? 0 : currentspeed;
        walk();
    }
}

bool Enemy_Div::heroBetween(const Ref<GameObject>& from, const Ref<GameObject>& to) {
    if (!from || !to) {
        return false;
    }
    return heroOnSegment(from->transform().position().xy(), to->transform().position().xy()) !=
           nullptr;
}

void Enemy_Div::walk() {
    // While the boss stands guard, the second test keeps this branch running on each step even if
    // walkToPoint reports no arrival, so it turns as soon as the hero is no longer ahead.
    if (walkToPoint() || standsguard) {
        // At the end of its beat with the hero ahead, turning round would only put the hero
        // behind it and turn it back on the next step: it stands facing him instead.
        standsguard = heroAhead();
        if (!standsguard) {
            ChangeDirection();
        }
    }
    // A hero seen behind ends the guard at once, so that the next walking step uses currentspeed
    // again instead of 0.
    if (isplayerbehind) {
        standsguard = false;
        ChangeDirection();
    }
}

bool Enemy_Div::heroAhead() {
    if (!DetectionStart || !DetectionEnd) {
        return false;
    }
    // The rear sight line mirrored to the front.
    const float x = position().x;
    // Only x is reflected about the boss: with the boss at 10, a rear point at 13 becomes 2 * 10 -
    // 13 = 7, while its height stays the same.
    const auto ahead = [x](const GameObject& point) {
        const Vec2 at = point.transform().position().xy();
        return Vec2{2 * x - at.x, at.y};
    };
    return heroOnSegment(ahead(*DetectionStart), ahead(*DetectionEnd)) != nullptr;
}

void Enemy_Div::DifferentAttack() {
    if (canmakeotherattack) {
        return;
    }
    // Set as soon as a choice is made, so that steps within the next second return above and the
    // animator gets one trigger per choice.
    canmakeotherattack = true;
    startRoutine(CanMakeAnotherAttack(1));
    const char* attack = AttackFor(world().random().range(0.0f, 1.0f));
    if (anim) {
        anim->setTrigger(attack);
    }
}

const char* Enemy_Div::AttackFor(float draw) {
    return draw > 0.5f ? "Attack2" : "Attack";
}

Routine Enemy_Div::CanMakeAnotherAttack(float waitTime) {
    co_await wait(waitTime);
    canmakeotherattack = false;
}

void Enemy_Div::DamageAnimation() {
    PatrolEnemy::DamageAnimation();
    ModifyHealthSlider();
}

void Enemy_Div::ModifyHealthSlider() {
    if (Slider* bar = HealthSlider.get()) {
        // Both values are floats, so 30 of 120 gives 0.25. maxHealth is 0 until onStart has set
        // it.
        bar->setValue(health / maxHealth);
    }
}

void Enemy_Div::Death() {
    ModifyHealthSlider();
    fallDead(circlebox);
    // A blow cut short by death would otherwise leave its zone live beside the body.
    islegattackactivated = false;
    isbatonattackactivated = false;
    // fixedUpdate returns early once the boss is dead, so the finish depends on this routine and
    // not on the physics steps.
    startRoutine(Inuminaty(4));
}

Routine Enemy_Div::Inuminaty(float waitTime) {
    co_await wait(waitTime);
    // If onStart found no level finish, the wait ends without effect.
    if (FinishLevelScript* finish = finishlevel.get()) {
        finish->FinishGame();
    }
}

void Enemy_Div::PauseCharacters() {
    speed = 0;
}

void Enemy_Div::PlayCharacters() {
    speed = currentspeed;
}

void Enemy_Div::playSound(const Asset<AudioClip>& clip, float minVolume, float maxVolume,
                          float minPitch, float maxPitch) {
    if (AudioSource* source = aud.get()) {
        // playVaried is handed only the source and the ranges, so the clip has to be on the source
        // first.
        source->setClip(clip);
        playVaried(source, minVolume, maxVolume, minPitch, maxPitch);
    }
}

void Enemy_Div::PlaySound_LegHit() {
    playSound(Div_Hit, 1.2f, 1.4f, 0.5f, 1.2f);
}

void Enemy_Div::PlaySound_BatonHit() {
    playSound(Div_Hit_2, 1.3f, 1.5f, 0.5f, 1.2f);
}

void Enemy_Div::PlaySound_StepSound() {
    playSound(Div_Walk, 1.3f, 1.5f, 0.5f, 1.2f);
}

void Enemy_Div::PlaySound_Death() {
    playSound(Div_Death, 0.9f, 1.0f, 0.8f, 1.0f);
}

} // namespace bb
