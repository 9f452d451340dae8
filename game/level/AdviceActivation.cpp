#include "game/level/AdviceActivation.h"

#include "engine/core/World.h"

namespace bb {

void AdviceActivation::collect(GameObject& object) {
    for (GameObject* child : object.children()) {
        if (child->activeSelf() && !child->destroyed()) {
            allChildren.emplace_back(child);
            collect(*child);
        }
    }
}

void AdviceActivation::onStart() {
    allChildren.clear();
    allChildren.emplace_back(&gameObject());
    collect(gameObject());
    const int count = static_cast<int>(allChildren.size());
    for (int i = 1; i < count; ++i) {
        allChildren[static_cast<std::size_t>(i)]->setActive(false);
    }
    if (count < 2) {
        return;
    }
    // A draw that lands on the holder itself draws again among the hints only, so each hint
    // comes up equally often.
    int chosen = world().random().range(0, count);
    if (chosen == 0) {
        chosen = world().random().range(1, count);
    }
    allChildren[static_cast<std::size_t>(chosen)]->setActive(true);
}

} // namespace bb
