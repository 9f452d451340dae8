#pragma once

#include "engine/core/Registry.h"

namespace bb {

class PlayerController;
class RigidBody;

/// Sends an arrow off along x (`direction` -1 or +1) with one impulse of `speed`, and removes
/// it `aliveTime` seconds later unless it hits its mark first.
void launchArrow(Component& arrow, RigidBody* body, float direction, float speed, float aliveTime);

/// The hero's arrow: launched the way the hero faces, it hurts the first enemy its trigger
/// area meets and flies through everything else until its time is up.
class ProjectileController : public Component {
  public:
    ProjectileController();

    float rocketSpeed = 0;
    float aliveTime = 0;

    void onCreate() override;
    void onTriggerEnter(Collider& other) override;
    static void describe(TypeBuilder<ProjectileController>& t);

  private:
    Ref<PlayerController> player;
    Ref<RigidBody> myRB;
    int givendamage;
};

} // namespace bb
