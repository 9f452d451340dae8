#include "engine/physics/ShapeOverlap.h"

#include <array>

namespace bb::physics_internal {

namespace {

// A shape as the quick overlap tests see it: an upright rectangle (an axis-lined edge being
// one of no width), a circle, or neither; with its core (the shape without its skin).
struct QuickShape {
    enum class Kind { Rectangle, Circle, Other } kind = Kind::Other;
    b2AABB core{};
    b2Vec2 centre{};
    float radius = 0; // the skin, or the circle's radius
};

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

bool surelyMeet(const QuickShape& a, const b2AABB& boxA, const QuickShape& b, const b2AABB& boxB) {
    using Kind = QuickShape::Kind;
    if (a.kind == Kind::Rectangle && b.kind == Kind::Rectangle) {
        return meet(a.core.lowerBound.x, a.core.upperBound.x, b.core.lowerBound.x,
                    b.core.upperBound.x, 0) &&
               meet(a.core.lowerBound.y, a.core.upperBound.y, b.core.lowerBound.y,
                    b.core.upperBound.y, 0);
    }
    if (a.kind == Kind::Circle && b.kind == Kind::Circle) {
        const float reach = a.radius + b.radius;
        return b2DistanceSquared(a.centre, b.centre) < 0.98f * reach * reach;
    }
    return (a.kind == Kind::Rectangle && surelyMeetsRectangle(a, boxB)) ||
           (b.kind == Kind::Rectangle && surelyMeetsRectangle(b, boxA));
}

} // namespace

bool shapesOverlap(const b2Shape& a, int32 childA, const b2Transform& xfA, const b2AABB& boxA,
                   const b2Shape& b, int32 childB, const b2Transform& xfB) {
    b2AABB boxB;
    b.ComputeAABB(&boxB, xfB, childB);
    // Box2D counts shapes nearer than a tolerance as touching, and its distance search rounds:
    // boxes nearly touching are left to it.
    const b2Vec2 tolerance(b2_linearSlop, b2_linearSlop);
    if (!b2TestOverlap(b2AABB{boxA.lowerBound - tolerance, boxA.upperBound + tolerance}, boxB)) {
        return false;
    }
    if (surelyMeet(quickShape(a, childA, xfA), boxA, quickShape(b, childB, xfB), boxB)) {
        return true;
    }
    return b2TestOverlap(&a, childA, &b, childB, xfA, xfB);
}

} // namespace bb::physics_internal
