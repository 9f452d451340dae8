#pragma once

#include "engine/core/Registry.h"

namespace bb {

class PlayerController;

/// A pit's floor, water or lava: whatever falls in dies. The hero gets the zone's own object
/// as the cause, tagged "DeathZone", so that it dies without the dying animation and moan;
/// enemies are hurt through their Damage like any other hit. Every entry hurts again.
class DeathZoneScript : public Component {
  public:
    DeathZoneScript();

    void onStart() override;
    void onTriggerEnter(Collider& other) override;

  private:
    Ref<PlayerController> player;
    float givendeathdamage;
};

} // namespace bb
