#pragma once

#include "game/enemies/BossDamageZone.h"

namespace bb {

class BoxCollider;

/// The boss's baton zone: a box over the sweep of its baton, live while the boss's
/// `isbatonattackactivated` is set.
class Div_Baton_Attack : public BossDamageZone {
  public:
    Div_Baton_Attack();

  private:
    void lookUpArea() override;
    bool followBoss(const Enemy_Div& boss) override;

    Ref<BoxCollider> box;
    bool canmakedamagetotheplayer = false;
};

} // namespace bb
