/*
 * Passes one Enemy_Class operation to the tagged enemies. Pause and Resume differ only in the
 * member function pointer they give to tellEnemies, which does the search and the calls.
 */
#include "game/player/TimeControlClass.h"

#include "engine/core/World.h"
#include "game/enemies/Enemy_Class.h"

#include <vector>

namespace bb {

namespace {

void tellEnemies(World& world, void (Enemy_Class::*operation)()) {
    // Gathered first: an enemy's reaction may change what the tag search would return.
    std::vector<Ref<GameObject>> enemies;
    for (GameObject* o : world.findWithTag("Enemy")) {
        enemies.emplace_back(o);
    }
    for (const auto& ref : enemies) {
        GameObject* object = ref.get();
        // An enemy called earlier in this loop may have destroyed this one, so each reference is
        // checked just before its use.
        if (object == nullptr || object->destroyed()) {
            continue;
        }
        if (Enemy_Class* enemy = object->getComponent<Enemy_Class>()) {
            (enemy->*operation)();
        }
    }
}

} // namespace

void TimeControlClass::Pause(World& world) {
    tellEnemies(world, &Enemy_Class::PauseCharacters);
}

void TimeControlClass::Resume(World& world) {
    tellEnemies(world, &Enemy_Class::PlayCharacters);
}

} // namespace bb
