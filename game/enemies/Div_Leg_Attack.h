#pragma once

#include "game/enemies/BossDamageZone.h"

namespace bb {

class CircleCollider;

/// The boss's leg zone: a circle where its kick lands, live while the boss's
/// `islegattackactivated` is set.
class Div_Leg_Attack : public BossDamageZone {
  public:
    Div_Leg_Attack();

  private:
    void lookUpArea() override;
    bool followBoss(const Enemy_Div& boss) override;

    Ref<CircleCollider> circle;
    bool iscanmakedamagetotheplayer = false;
};

} // namespace bb
