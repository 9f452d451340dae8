#pragma once

#include "game/enemies/PatrolEnemy.h"

namespace bb {

class AudioClip;
class PlayerController;

/// The snake: crawls its waypoints and bites the hero whenever the hero is inside one of its
/// trigger areas, at most once every 0.6 seconds for as long as the contact lasts. No attack
/// move, no reach test; its own sound (a hiss) plays until it dies.
class Enemy_Snake : public PatrolEnemy {
  public:
    Enemy_Snake();

    /// Played once when the snake dies.
    Asset<AudioClip> deathsound;

    void PauseCharacters() override;
    void PlayCharacters() override;
    /// Stops the snake's own sound and plays `deathsound`.
    void PlayDeathSound();

    void onCreate() override;
    void onStart() override;
    void fixedUpdate() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    static void describe(TypeBuilder<Enemy_Snake>& t);

  private:
    void DamagePlayer();
    void Death() override;
    Routine CanAttackAgain(float waitTime);

    Ref<AudioSource> audio;
    Ref<PlayerController> player;
    Ref<CircleCollider> circle;
    float moveSpeed = 4;
    float maxmoveSpeed = 6;
    float realspeed = 0;
    bool wasbeaten = false;
    int givendamagetoplayer;
    bool isplayercolliding = false;
    // Hero colliders inside the snake's trigger areas: with two areas, leaving one while
    // still in the other keeps the contact.
    int playercontacts = 0;
};

} // namespace bb
