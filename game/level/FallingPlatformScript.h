#pragma once

#include "engine/core/Registry.h"

namespace bb {

class RigidBody;

/// A ledge that gives way under the hero: after 100 physics steps of the hero standing in its
/// trigger area without a break it stops being kinematic and drops, for good.
class FallingPlatformScript : public Component {
  public:
    bool isfalling = false;

    void onStart() override;
    void fixedUpdate() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    bool isplayercollplatform() const { return heroColliders > 0; }
    float seconds = 0;

  private:
    Ref<RigidBody> rigid;
    // Hero colliders inside the area: one of several leaving does not end the contact.
    int heroColliders = 0;
};

} // namespace bb
