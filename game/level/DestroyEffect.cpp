/*
 * Lets an animation remove the object it plays on, through the registered Destroy operation.
 */
#include "game/level/DestroyEffect.h"

#include "engine/core/World.h"

namespace bb {

void DestroyEffect::Destroy() {
    world().destroy(gameObject());
}

void DestroyEffect::describe(TypeBuilder<DestroyEffect>& t) {
    t.operation("Destroy", &DestroyEffect::Destroy);
}

} // namespace bb
