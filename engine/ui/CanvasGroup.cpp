/*
 * Keeps an alpha set from code within 0..1 and registers the group's settings as fields that data
 * can set.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

namespace bb {

void CanvasGroup::setAlpha(float alpha) {
    alpha_.value = std::clamp(alpha, 0.0f, 1.0f);
}

void CanvasGroup::describe(TypeBuilder<CanvasGroup>& t) {
    t.field("alpha", &CanvasGroup::alpha_)
        .field("interactable", &CanvasGroup::interactable_)
        .field("blocksRaycasts", &CanvasGroup::blocksRaycasts_);
}

} // namespace bb
