#pragma once

#include "game/level/Pickups.h"

namespace bb {

class BoxCollider;

/// A health bottle out of a chest (a solid box and a round trigger area): it scatters,
/// settles 1.5 seconds after it first touches
/// anything (its body and solid box go, its trigger area stays), and gives health to the
/// active hero unless that hero is at full health, in which case it stays for later.
class PickUp_Health : public Pickups {
  public:
    PickUp_Health();

    void onStart() override;
    void onTriggerEnter(Collider& other) override;

  private:
    Routine Settle();

    Ref<RigidBody> rigid2d;
    Ref<BoxCollider> boxcol;
    float addedhealth;
    bool settling = false;
    bool taken = false;
};

} // namespace bb
