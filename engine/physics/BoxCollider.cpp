/*
 * Builds the collision shape of a rectangle from its size and offset; an accepted new size is
 * stored first and then reported through shapeChanged.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/physics/ShapeMath.h"

#include <cmath>

namespace bb {

void BoxCollider::setSize(Vec2 size) {
    // Written as !(x > 0) so that NaN is refused as well.
    if (!(size.x > 0) || !(size.y > 0) || !std::isfinite(size.x) || !std::isfinite(size.y)) {
        warnOnce("size", "expected a width and a height above 0; size unchanged");
        return;
    }
    size_.value = size;
    shapeChanged();
}

void BoxCollider::makeShapes(const ShapeMap& map, const ShapeSink& add) {
    const Vec2 h = size_.value * 0.5f;
    const Vec2 o = offset();
    // Size (2, 1) at offset (0, 0) gives corners from (-1, -0.5) to (1, 0.5) before mapping. A
    // mirrored map reverses their winding, which b2PolygonShape::Set accepts because it builds a
    // hull from the points.
    const std::vector<Vec2> corners{
        map.apply({o.x - h.x, o.y - h.y}), map.apply({o.x + h.x, o.y - h.y}),
        map.apply({o.x + h.x, o.y + h.y}), map.apply({o.x - h.x, o.y + h.y})};
    if (!shape::acceptableConvex(corners)) {
        warnOnce("size", "too small at the object's scale; no collision until it grows");
        return;
    }
    b2Vec2 v[4];
    for (int i = 0; i < 4; ++i) {
        v[i].Set(corners[i].x, corners[i].y);
    }
    b2PolygonShape box;
    box.Set(v, 4);
    add(box);
}

void BoxCollider::describe(TypeBuilder<BoxCollider>& t) {
    t.field("size", &BoxCollider::size_);
}

} // namespace bb
