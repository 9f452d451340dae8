#pragma once

#include "game/level/HeroHazard.h"

namespace bb {

/// A bomb: its fuse animation calls Explode on the blast frame, which hurts the hero only if
/// the hero is inside the bomb's area at that moment, leaves the explosion, and removes the
/// bomb half a second later. A bomb released from a chest burns at once; one placed in a
/// level with `lightOnTouch` waits for the hero to come near.
class BombScript : public Component {
  public:
    BombScript();

    TemplateRef explosion;
    /// The fuse ("Lit") starts when the hero first enters the area, not on start.
    bool lightOnTouch = false;

    void onStart() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    static void describe(TypeBuilder<BombScript>& t);

  private:
    void Explode();
    void light();

    HeroHazard player;
    int PossibleDamage;
    bool iscollidedwithplayer = false;
    bool exploded = false;
};

} // namespace bb
