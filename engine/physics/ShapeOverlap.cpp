#include "engine/physics/ShapeOverlap.h"

#include <algorithm>
#include <array>

namespace bb::physics_internal {

namespace {

QuickShape quickShape(const b2Shape& shape, int32 child, const b2Transform& xf) {
    QuickShape q;
    q.radius = shape.m_radius;
    if (shape.GetType() == b2Shape::e_circle) {
        q.kind = QuickShape::Kind::Circle;
        q.centre = b2Mul(xf, static_cast<const b2CircleShape&>(shape).m_p);
        return q;
    }
    if (xf.q.s != 0 && xf.q.c != 0) {
        return q;
    }
    std::array<b2Vec2, 4> corners{};
    int32 count = 0;
    if (shape.GetType() == b2Shape::e_polygon) {
        const auto& polygon = static_cast<const b2PolygonShape&>(shape);
        if (polygon.m_count != 4) {
            return q;
        }
        for (int32 i = 0; i < 4; ++i) {
            if (polygon.m_normals[i].x != 0 && polygon.m_normals[i].y != 0) {
                return q;
            }
            corners[i] = polygon.m_vertices[i];
        }
        count = 4;
    } else if (shape.GetType() == b2Shape::e_chain) {
        b2EdgeShape edge;
        static_cast<const b2ChainShape&>(shape).GetChildEdge(&edge, child);
        if (edge.m_vertex1.x != edge.m_vertex2.x && edge.m_vertex1.y != edge.m_vertex2.y) {
            return q;
        }
        corners = {edge.m_vertex1, edge.m_vertex2};
        count = 2;
    } else {
        return q;
    }
    q.kind = QuickShape::Kind::Rectangle;
    q.core = {b2Mul(xf, corners[0]), b2Mul(xf, corners[0])};
    for (int32 i = 1; i < count; ++i) {
        const b2Vec2 v = b2Mul(xf, corners[i]);
        q.core.lowerBound = b2Min(q.core.lowerBound, v);
        q.core.upperBound = b2Max(q.core.upperBound, v);
    }
    return q;
}

bool within(float lo, float hi, float outerLo, float outerHi) {
    return outerLo <= lo && hi <= outerHi;
}
bool meet(float lo, float hi, float otherLo, float otherHi, float slack) {
    return lo <= otherHi + slack && otherLo - slack <= hi;
}

// Whether a convex shape with this box surely meets the upright rectangle: its box lies across
// the rectangle along one axis and reaches it along the other, so some point of the shape is
// inside the rectangle or nearer to it than half the rectangle's skin.
bool surelyMeetsRectangle(const QuickShape& r, const b2AABB& box) {
    const float slack = r.radius / 2;
    const b2AABB& c = r.core;
    return (within(box.lowerBound.x, box.upperBound.x, c.lowerBound.x, c.upperBound.x) &&
            meet(box.lowerBound.y, box.upperBound.y, c.lowerBound.y, c.upperBound.y, slack)) ||
           (within(box.lowerBound.y, box.upperBound.y, c.lowerBound.y, c.upperBound.y) &&
            meet(box.lowerBound.x, box.upperBound.x, c.lowerBound.x, c.upperBound.x, slack));
}

// How far apart two intervals are (0 where they meet).
float gap(float lo, float hi, float otherLo, float otherHi) {
    return std::max({0.0f, otherLo - hi, lo - otherHi});
}

// The distance between the cores of two shapes, each an upright rectangle or a circle.
float coreDistance(const QuickShape& a, const QuickShape& b) {
    using Kind = QuickShape::Kind;
    if (a.kind == Kind::Circle && b.kind == Kind::Circle) {
        return b2Distance(a.centre, b.centre);
    }
    if (a.kind == Kind::Circle) {
        return coreDistance(b, a);
    }
    const b2AABB& r = a.core;
    if (b.kind == Kind::Circle) {
        return b2Vec2(gap(b.centre.x, b.centre.x, r.lowerBound.x, r.upperBound.x),
                      gap(b.centre.y, b.centre.y, r.lowerBound.y, r.upperBound.y))
            .Length();
    }
    const b2AABB& q = b.core;
    return b2Vec2(
               std::max({0.0f, r.lowerBound.x - q.upperBound.x, q.lowerBound.x - r.upperBound.x}),
               std::max({0.0f, r.lowerBound.y - q.upperBound.y, q.lowerBound.y - r.upperBound.y}))
        .Length();
}

} // namespace

PlacedShape place(const b2Shape& shape, int32 child, const b2Transform& xf, const b2AABB& box) {
    return {&shape, child, xf, box, quickShape(shape, child, xf)};
}

PlacedShape place(const b2Shape& shape, int32 child, const b2Transform& xf) {
    b2AABB box;
    shape.ComputeAABB(&box, xf, child);
    return place(shape, child, xf, box);
}

namespace {

// Box2D counts shapes nearer than a tolerance as touching, and its distance search rounds:
// boxes nearly touching are left to it.
bool boxesApart(const PlacedShape& a, const b2AABB& boxB) {
    const b2Vec2 tolerance(b2_linearSlop, b2_linearSlop);
    return !b2TestOverlap(b2AABB{a.box.lowerBound - tolerance, a.box.upperBound + tolerance}, boxB);
}

// The test past the boxes.
bool placedOverlap(const PlacedShape& a, const PlacedShape& b) {
    using Kind = QuickShape::Kind;
    if (a.quick.kind != Kind::Other && b.quick.kind != Kind::Other) {
        // Touching when the cores are nearer than the two skins (a circle's skin is its
        // radius); a hair either side of that is left to Box2D's rounding.
        constexpr float hair = 1e-3f;
        const float apart = coreDistance(a.quick, b.quick) - a.quick.radius - b.quick.radius;
        if (apart < -hair || apart > hair) {
            return apart < 0;
        }
    } else if ((a.quick.kind == Kind::Rectangle && surelyMeetsRectangle(a.quick, b.box)) ||
               (b.quick.kind == Kind::Rectangle && surelyMeetsRectangle(b.quick, a.box))) {
        return true;
    }
    return b2TestOverlap(a.shape, a.child, b.shape, b.child, a.xf, b.xf);
}

} // namespace

bool shapesOverlap(const PlacedShape& a, const b2Shape& b, int32 childB, const b2Transform& xfB) {
    b2AABB boxB;
    b.ComputeAABB(&boxB, xfB, childB);
    return !boxesApart(a, boxB) && placedOverlap(a, place(b, childB, xfB, boxB));
}

bool shapesOverlap(const PlacedShape& a, const PlacedShape& b) {
    return !boxesApart(a, b.box) && placedOverlap(a, b);
}

} // namespace bb::physics_internal
