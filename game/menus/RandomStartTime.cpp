#include "game/menus/RandomStartTime.h"

#include "engine/animation/Animator.h"
#include "engine/core/World.h"

#include <string>

namespace bb {

void RandomStartTime::describe(TypeBuilder<RandomStartTime>& t) {
    t.field("_layerIndex", &RandomStartTime::_layerIndex);
}

void RandomStartTime::onStart() {
    Animator* animator = gameObject().getComponent<Animator>();
    if (animator == nullptr) {
        return;
    }
    const std::string state = animator->currentStateName(_layerIndex);
    animator->setSpeed(world().random().range(1.0f, 2.0f));
    // On the layer the state was taken from: another layer may not have that state at all.
    animator->play(state, _layerIndex, world().random().range(0.0f, 3.0f));
}

} // namespace bb
