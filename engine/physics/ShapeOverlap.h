#pragma once

#include <box2d/box2d.h>

namespace bb::physics_internal {

/// A shape as the quick overlap tests see it: an upright rectangle (an axis-lined edge being
/// one of no width), a circle, or neither; with its core (the shape without its skin).
struct QuickShape {
    enum class Kind { Rectangle, Circle, Other } kind = Kind::Other;
    b2AABB core{};
    b2Vec2 centre{};
    float radius = 0; // the skin, or the circle's radius
};

/// A shape (one child of a chain) at a pose, with its box and quick form worked out once, for
/// testing against many others.
struct PlacedShape {
    const b2Shape* shape = nullptr;
    int32 child = 0;
    b2Transform xf;
    b2AABB box{};
    QuickShape quick;
};
PlacedShape place(const b2Shape& shape, int32 child, const b2Transform& xf);
/// The same with its box (ComputeAABB at xf) already worked out.
PlacedShape place(const b2Shape& shape, int32 child, const b2Transform& xf, const b2AABB& box);

/// Box2D's exact overlap test (b2TestOverlap), which costs a distance search, answered first
/// from the shapes' boxes where they tell: most pairs tested are a shape against a trigger area
/// or the ground, lined up with the axes.
bool shapesOverlap(const PlacedShape& a, const b2Shape& b, int32 childB, const b2Transform& xfB);
/// The same for a shape placed already, as one that stays put is kept.
bool shapesOverlap(const PlacedShape& a, const PlacedShape& b);

} // namespace bb::physics_internal
