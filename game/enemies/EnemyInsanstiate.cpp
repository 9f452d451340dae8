/*
 * Activates the waiting enemies when a collider tagged "Player" enters the trigger, then schedules
 * the removal of its own object.
 */
#include "game/enemies/EnemyInsanstiate.h"

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"

namespace bb {

void EnemyInsanstiate::describe(TypeBuilder<EnemyInsanstiate>& t) {
    t.field("Enemy", &EnemyInsanstiate::Enemy).field("Enemies", &EnemyInsanstiate::Enemies);
}

void EnemyInsanstiate::onStart() {
    box = gameObject().getComponent<BoxCollider>();
}

void EnemyInsanstiate::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag("Player")) {
        return;
    }
    ActivateEnemies();
    world().destroy(gameObject(), 1.0f);
}

void EnemyInsanstiate::ActivateEnemies() {
    // An empty reference is skipped, so a spawner may use the single field, the list or both.
    if (GameObject* enemy = Enemy.get()) {
        enemy->setActive(true);
    }
    for (const auto& entry : Enemies) {
        if (GameObject* enemy = entry.get()) {
            enemy->setActive(true);
        }
    }
}

} // namespace bb
