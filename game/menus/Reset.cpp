/*
 * Requests the active scene again when the bound key goes down. The static switch starts off in
 * builds with NDEBUG and on in others, and can be changed at run time.
 */
#include "game/menus/Reset.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace bb {

#ifdef NDEBUG
bool Reset::developmentKeys = false;
#else
bool Reset::developmentKeys = true;
#endif

void Reset::describe(TypeBuilder<Reset>&) {}

void Reset::update() {
    if (!developmentKeys) {
        return;
    }
    const Input* input = world().module<Input>();
    if (input != nullptr && input->boundKeyDown("Reset")) {
        world().requestScene(world().activeSceneIndex());
    }
}

} // namespace bb
