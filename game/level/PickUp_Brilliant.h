#pragma once

#include "game/level/Pickups.h"

namespace bb {

class SpriteRenderer;
class Sprite;

/// A gem out of a chest: on start it takes a random look, size, turn and push and draws its
/// points; the hero's first touch takes it 0.1 seconds later.
class PickUp_Brilliant : public Pickups {
  public:
    PickUp_Brilliant();

    std::vector<Asset<Sprite>> sprites;

    void PlaySound();
    void check(std::vector<FieldProblem>& problems) const override;
    void onStart() override;
    void onTriggerEnter(Collider& other) override;

    /// The points this gem gives.
    int points() const { return pointsToAdd; }

    static void describe(TypeBuilder<PickUp_Brilliant>& t);

  private:
    Routine TakeLater();

    Ref<SpriteRenderer> spriterend;
    Ref<RigidBody> rigid;
    Ref<AudioSource> audiosource;
    int pointsToAdd = 0;
    int minBrilliantPoints;
    int maxBrilliantPoints;
    bool istrue = true;
};

} // namespace bb
