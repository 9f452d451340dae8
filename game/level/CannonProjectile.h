#pragma once

#include "engine/core/Math.h"
#include "game/level/HeroHazard.h"

namespace bb {

class RigidBody;

/// A cannon ball: launched once on start, it flies through whatever it meets and hurts the
/// hero on each new touch at least 0.4 seconds after the last, until `aliveTime` ends.
class CannonProjectile : public Component {
  public:
    CannonProjectile();

    float rocketSpeed = 1;
    float aliveTime = 3;
    /// The way out of the barrel, set by the cannon that fires it; straight down by default.
    Vec2 direction{0, -1};

    void onStart() override;
    void onTriggerEnter(Collider& other) override;

    static void describe(TypeBuilder<CannonProjectile>& t);

  private:
    HeroHazard player;
    Ref<RigidBody> myRB;
    bool wasbeaten = false;
    int playerdamage;
};

} // namespace bb
