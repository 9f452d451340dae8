#pragma once

#include "engine/core/Registry.h"
#include "engine/render/View.h"

namespace bb {

/// The extent of a level in world units. A camera kept inside it never shows what lies left,
/// right or below the level; above stays open for the sky of a high jump.
class LevelBounds : public Component {
  public:
    Vec2 min{};
    Vec2 max{};

    /// The centre nearest to `center` whose view of this size stays inside the bounds. A
    /// level narrower than the view is shown centred; one lower than it, from its bottom.
    Vec2 clampCenter(Vec2 center, float halfWidth, float halfHeight) const;

    static void describe(TypeBuilder<LevelBounds>& t);
};

} // namespace bb
