#pragma once

#include "engine/core/Registry.h"

namespace bb {

class PlayerController;
class RigidBody;

/// A rock hanging without gravity until its trigger releases it. Touching it kills the hero,
/// falling or lying still.
class FallenRock : public Component {
  public:
    /// Lets gravity take the rock.
    void Fall();

    void onStart() override;
    void onCollisionEnter(Collider& other) override;
    static void describe(TypeBuilder<FallenRock>& t);

  private:
    Ref<RigidBody> rigid;
    Ref<PlayerController> player;
};

} // namespace bb
