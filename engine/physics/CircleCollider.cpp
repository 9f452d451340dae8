/*
 * Emits a single circle in body space, or none when the scaled radius falls below the minimum
 * spacing.
 */
#include "engine/physics/CircleCollider.h"

#include "engine/physics/ShapeMath.h"

#include <cmath>

namespace bb {

void CircleCollider::makeShapes(const ShapeMap& map, const ShapeSink& add) {
    // Radius 0.5 at scale (2, 3) gives 1.5, since the shape stays a circle.
    const float r = radius_.value * map.radiusScale();
    if (r < shape::minSpacing) {
        warnOnce("radius", "too small at the object's scale; no collision until it grows");
        return;
    }
    const Vec2 c = map.apply(offset());
    b2CircleShape circle;
    circle.m_p.Set(c.x, c.y);
    circle.m_radius = r;
    add(circle);
}

void CircleCollider::describe(TypeBuilder<CircleCollider>& t) {
    t.field("radius", &CircleCollider::radius_);
}

} // namespace bb
