#pragma once

#include "game/enemies/PatrolEnemy.h"

namespace bb {

class AudioClip;
class FinishLevelScript;
class Slider;

/// The boss: walks its waypoints like the swordsman, but turns round as soon as the hero is on
/// its rear sight line, stands still while the hero is in reach and then starts one of its two
/// attacks at random, at most once a second. It hurts nobody itself: its attack animations
/// switch the leg and baton flags that its two damage zones follow. Its body stays where it
/// falls, and 4 seconds after its death it ends the level through the level finish. Hits
/// after the lethal one are ignored, so the finish runs once, 4 seconds after the first.
class Enemy_Div : public PatrolEnemy {
  public:
    /// The ends of the reach segment, placed under the boss so that they turn with it.
    Ref<GameObject> AttackStart;
    Ref<GameObject> AttackEnd;
    /// The ends of the rear sight line, placed under the boss behind it.
    Ref<GameObject> DetectionStart;
    Ref<GameObject> DetectionEnd;
    /// The walking speed drawn on start; the pause gives it back.
    float currentspeed = 4;
    /// The damage zones are live while these are set (by the attack animations' events).
    bool islegattackactivated = false;
    bool isbatonattackactivated = false;
    /// The boss's health bar, 0 to 1.
    Ref<Slider> HealthSlider;
    Asset<AudioClip> Div_Walk;
    Asset<AudioClip> Div_Hit;
    Asset<AudioClip> Div_Hit_2;
    Asset<AudioClip> Div_Death;

    void PauseCharacters() override;
    void PlayCharacters() override;

    void ActivateLegAttack() { islegattackactivated = true; }
    void DeactivateLegAttack() { islegattackactivated = false; }
    void ActivateBatonAttack() { isbatonattackactivated = true; }
    void DeactivateBatonAttack() { isbatonattackactivated = false; }
    void PlaySound_LegHit();
    void PlaySound_BatonHit();
    void PlaySound_StepSound();
    void PlaySound_Death();

    /// The attack trigger for a draw between 0 and 1: "Attack2" above 0.5, else "Attack".
    static const char* AttackFor(float draw);

    /// Waypoints and animator (as every walking enemy), the four points, the health bar and
    /// the two damage zones under it.
    void check(std::vector<FieldProblem>& problems) const override;
    void onStart() override;
    void fixedUpdate() override;

    static void describe(TypeBuilder<Enemy_Div>& t);

  private:
    /// Boss-only walking: the waypoint turn, then the turn toward a hero seen behind.
    void walk();
    /// Whether the hero is on the rear sight line mirrored to its front.
    bool heroAhead();
    void DifferentAttack();
    void ModifyHealthSlider();
    /// The flinch, and the bar lowered.
    void DamageAnimation() override;
    /// The bar emptied, the body left lying, and the level's end 4 seconds later.
    void Death() override;
    /// One of its sounds on its own source, cutting off the one before.
    void playSound(const Asset<AudioClip>& clip, float minVolume, float maxVolume, float minPitch,
                   float maxPitch);
    bool heroBetween(const Ref<GameObject>& from, const Ref<GameObject>& to);
    Routine CanMakeAnotherAttack(float waitTime);
    Routine Inuminaty(float waitTime);

    Ref<CircleCollider> circlebox;
    Ref<AudioSource> aud;
    Ref<FinishLevelScript> finishlevel;
    // The bounds come swapped: the draw lies between 4 and 5 all the same.
    float minmoveSpeed = 5;
    float maxmoveSpeed = 4;
    bool isplayerbehind = false;
    // Standing at a waypoint facing the hero ahead, out of reach.
    bool standsguard = false;
    float maxHealth = 0;
    // True while a new attack choice is blocked.
    bool canmakeotherattack = false;
};

} // namespace bb
