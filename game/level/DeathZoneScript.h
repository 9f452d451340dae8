#pragma once

#include "engine/core/Registry.h"
#include "game/level/HeroHazard.h"

namespace bb {

/// A pit's floor, water or lava: whatever falls in dies. The hero gets the zone's own object
/// as the cause, tagged "DeathZone", so that it dies without the dying animation and moan;
/// enemies are hurt through their Damage like any other hit. Every entry hurts again.
class DeathZoneScript : public Component {
  public:
    DeathZoneScript();

    void onStart() override;
    void onTriggerEnter(Collider& other) override;

  private:
    HeroHazard player;
    float givendeathdamage;
};

} // namespace bb
