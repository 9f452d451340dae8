#pragma once

#include "game/level/HeroHazard.h"

namespace bb {

/// A spike trap: snaps on the hero as it steps in. Standing in it hurts once; only a new
/// step in, at least 0.3 seconds after the last hit, hurts again.
class TrapScript_Newer : public Component {
  public:
    TrapScript_Newer();

    void onStart() override;
    void onTriggerEnter(Collider& other) override;

  private:
    HeroHazard player;
    int givendamagetoplayer;
    bool wasbeaten = false;
};

} // namespace bb
