/*
 * Ties the shared zone logic to the baton: the damage is a balance constant, and each followBoss
 * call copies isbatonattackactivated before returning it.
 */
#include "game/enemies/Div_Baton_Attack.h"

#include "engine/physics/BoxCollider.h"
#include "game/GameplayBalance.h"
#include "game/enemies/Enemy_Div.h"

namespace bb {

Div_Baton_Attack::Div_Baton_Attack() : BossDamageZone(GameplayBalance::Damage_ByDivBaton) {}

void Div_Baton_Attack::lookUpArea() {
    box = gameObject().getComponent<BoxCollider>();
}

bool Div_Baton_Attack::followBoss(const Enemy_Div& boss) {
    canmakedamagetotheplayer = boss.isbatonattackactivated;
    return canmakedamagetotheplayer;
}

} // namespace bb
