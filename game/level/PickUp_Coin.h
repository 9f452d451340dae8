#pragma once

#include "game/level/Pickups.h"

namespace bb {

class Animator;

/// A coin placed in the level: the hero's first touch takes it (sound, the "Pick"
/// animation, a sparkle, the points) and it is gone 0.4 seconds later. Later touches in
/// those 0.4 seconds, by the same or another hero collider, take nothing more.
class PickUp_Coin : public Pickups {
  public:
    TemplateRef coineffect;

    void check(std::vector<FieldProblem>& problems) const override;
    void onStart() override;
    void onTriggerEnter(Collider& other) override;

    static void describe(TypeBuilder<PickUp_Coin>& t);

  private:
    Routine RemoveLater();

    int pointsToAdd = 0;
    Ref<AudioSource> audiosource;
    Ref<Animator> anim;
    bool istrue = true;
};

} // namespace bb
