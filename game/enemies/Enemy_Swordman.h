#pragma once

#include "game/enemies/PatrolEnemy.h"

#include <vector>

namespace bb {

class AudioClip;

/// The enemy swordsman: paces its waypoints at a speed drawn when it starts and strikes
/// whenever the hero stands between its two reach points. The attack animation's hit frame
/// deals the blow (MakeDamageToPlayer) and the walk's footfalls play its steps.
class Enemy_Swordman : public PatrolEnemy {
  public:
    /// Sword-swing sounds; one at random for every strike.
    std::vector<Asset<AudioClip>> SwordSwaps;
    /// The ends of the sword's reach, placed under the swordsman so that they turn with it.
    Ref<GameObject> AttackStart;
    Ref<GameObject> AttackEnd;
    /// The walking speed drawn on start; the pause gives it back.
    float currentspeed = 5;

    void PauseCharacters() override;
    void PlayCharacters() override;
    /// The blow, on the hit frame: a swing sound, and the hero's Damage if still in reach.
    void MakeDamageToPlayer();
    void PlayStepSound();

    void check(std::vector<FieldProblem>& problems) const override;
    void onStart() override;
    void fixedUpdate() override;

    static void describe(TypeBuilder<Enemy_Swordman>& t);

  private:
    void MakeSoundSword();
    void Death() override;
    /// The collider of the hero's layer on the reach segment, or null.
    Collider* heroInReach();

    Ref<CircleCollider> circlebox;
    Ref<AudioSource> aud;
    float minmoveSpeed = 4.5f;
    float maxmoveSpeed = 6;
};

} // namespace bb
