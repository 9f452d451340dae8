#include "game/level/DeathZoneScript.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/enemies/Enemy_Class.h"
#include "game/player/PlayerController.h"

namespace bb {

DeathZoneScript::DeathZoneScript() : givendeathdamage(5000.0f) {}

void DeathZoneScript::onStart() {
    player = world().findObjectOfType<PlayerController>();
}

void DeathZoneScript::onTriggerEnter(Collider& other) {
    GameObject& target = other.gameObject();
    if (target.compareTag("Player")) {
        // Whichever hero collider fell in, the one hero is the one hurt.
        if (player) {
            player->Damage(givendeathdamage, &gameObject());
        }
        return;
    }
    if (target.compareTag("Enemy")) {
        if (auto* enemy = target.getComponent<Enemy_Class>()) {
            enemy->Damage(givendeathdamage);
        }
    }
}

} // namespace bb
