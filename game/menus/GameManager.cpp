/*
 * Keeps one manager across scene loads: the first to be created claims the static instance and
 * activates the object named Opening, while one created beside a living instance destroys its own
 * object.
 */
#include "game/menus/GameManager.h"

#include "engine/core/World.h"

namespace bb {

Ref<GameManager> GameManager::instance;
int GameManager::num = 0;

void GameManager::describe(TypeBuilder<GameManager>&) {}

void GameManager::onCreate() {
    world().markSurvivor(gameObject());
    Opening = world().find("Opening");
    if (!instance) {
        instance = this;
        if (GameObject* opening = Opening.get()) {
            opening->setActive(true);
        }
    } else if (instance.get() != this) {
        world().destroy(gameObject());
    }
}

} // namespace bb
