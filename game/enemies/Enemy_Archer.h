#pragma once

#include "game/enemies/PatrolEnemy.h"

#include <vector>

namespace bb {

class AudioClip;

/// The enemy archer: walks, turns, is hurt and dies like the swordsman; instead of a sword
/// it watches the line from itself to `detectionback`, and while the hero is on it plays its
/// shot, whose release frame (ArrowThrow) looses an arrow from the bow tip. Its art faces
/// left at a positive x scale.
class Enemy_Archer : public PatrolEnemy {
  public:
    /// Arrow shot while the x scale is 0 or below (facing right).
    TemplateRef RightArrow;
    /// Arrow shot while the x scale is above 0 (facing left).
    TemplateRef LeftArrow;
    /// Where arrows start; under the archer, so that it turns with it.
    Ref<GameObject> guntip;
    /// Far end of the sight line, which starts at the archer itself.
    Ref<GameObject> detectionback;
    /// Bow sounds; one at random per sound.
    std::vector<Asset<AudioClip>> ArrowThrows;
    /// The walking speed drawn on start; the pause gives it back.
    float realspeed = 5;

    void PauseCharacters() override;
    void PlayCharacters() override;
    /// The release frame: a bow sound and a new arrow at the bow tip, flying the way it faces.
    void ArrowThrow();
    /// The bow sound alone.
    void MakeSound_Arrow();
    void PlayStepSound();

    void check(std::vector<FieldProblem>& problems) const override;
    void onStart() override;
    void fixedUpdate() override;

    static void describe(TypeBuilder<Enemy_Archer>& t);

  private:
    void Death() override;

    Ref<CircleCollider> circlebox;
    Ref<AudioSource> aud;
    float minmoveSpeed = 4.5f;
    float maxmoveSpeed = 6;
};

} // namespace bb
