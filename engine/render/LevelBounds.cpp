/*
 * Keeps a view centre inside a level's extent and describes the two corners as fields.
 */
#include "engine/render/LevelBounds.h"

#include <algorithm>

namespace bb {

Vec2 LevelBounds::clampCenter(Vec2 center, float halfWidth, float halfHeight) const {
    Vec2 out = center;
    // std::clamp needs its lower limit not above its upper one, so narrow levels are handled
    // apart.
    if (max.x - min.x <= 2 * halfWidth) {
        out.x = (min.x + max.x) / 2;
    } else {
        out.x = std::clamp(center.x, min.x + halfWidth, max.x - halfWidth);
    }
    out.y = std::max(center.y, min.y + halfHeight);
    return out;
}

void LevelBounds::describe(TypeBuilder<LevelBounds>& t) {
    t.field("min", &LevelBounds::min).field("max", &LevelBounds::max);
}

} // namespace bb
