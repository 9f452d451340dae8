/*
 * Supplies defaults that do nothing for damage, pause and release, so a kind overrides only what
 * it reacts to, and registers the shared health field.
 */
#include "game/enemies/Enemy_Class.h"

namespace bb {

void Enemy_Class::Damage(float) {}

void Enemy_Class::PauseCharacters() {}

void Enemy_Class::PlayCharacters() {}

void Enemy_Class::describe(TypeBuilder<Enemy_Class>& t) {
    t.field("health", &Enemy_Class::health)
        .operation("PauseCharacters", &Enemy_Class::PauseCharacters)
        .operation("PlayCharacters", &Enemy_Class::PlayCharacters);
}

} // namespace bb
