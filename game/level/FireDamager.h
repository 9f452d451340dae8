#pragma once

#include "game/level/HeroHazard.h"

namespace bb {

/// Fire: burns the hero every 0.4 seconds for as long as the hero stands in it.
class FireDamager : public Component {
  public:
    FireDamager();

    void onStart() override;
    void update() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

  private:
    bool wasbeaten = false;
    bool isplayercolliding = false;
    HeroHazard player;
    int playerdamage;
};

} // namespace bb
