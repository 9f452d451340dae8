/*
 * Ties the shared zone logic to the kick: the damage is a balance constant, and each followBoss
 * call copies islegattackactivated before returning it.
 */
#include "game/enemies/Div_Leg_Attack.h"

#include "engine/physics/CircleCollider.h"
#include "game/GameplayBalance.h"
#include "game/enemies/Enemy_Div.h"

namespace bb {

Div_Leg_Attack::Div_Leg_Attack() : BossDamageZone(GameplayBalance::Damage_ByDivLeg) {}

void Div_Leg_Attack::lookUpArea() {
    circle = gameObject().getComponent<CircleCollider>();
}

bool Div_Leg_Attack::followBoss(const Enemy_Div& boss) {
    iscanmakedamagetotheplayer = boss.islegattackactivated;
    return iscanmakedamagetotheplayer;
}

} // namespace bb
