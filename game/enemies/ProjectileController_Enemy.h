#pragma once

#include "engine/core/Registry.h"

namespace bb {

class RigidBody;

/// The enemy archer's arrow: one horizontal impulse on start, then it flies through everything
/// but the hero, whom it hurts once before it goes; it is removed after `aliveTime` seconds
/// if it hits nothing.
class ProjectileController_Enemy : public Component {
  public:
    ProjectileController_Enemy();

    /// Flight direction: true sends the arrow toward negative x (left), false toward +x.
    bool iswatchingright = false;

    void onStart() override;
    void onTriggerEnter(Collider& other) override;
    static void describe(TypeBuilder<ProjectileController_Enemy>& t);

  private:
    float rocketSpeed = 15;
    float aliveTime = 5;
    Ref<RigidBody> myRB;
    int givendamage;
};

} // namespace bb
