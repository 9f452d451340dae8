#pragma once

#include <box2d/box2d.h>

namespace bb::physics_internal {

/// Box2D's exact overlap test (b2TestOverlap), which costs a distance search, answered first
/// from the shapes' boxes where they tell: most pairs tested are a shape against a trigger area
/// or the ground, lined up with the axes. `boxA` is shape a's box at xfA (ComputeAABB).
bool shapesOverlap(const b2Shape& a, int32 childA, const b2Transform& xfA, const b2AABB& boxA,
                   const b2Shape& b, int32 childB, const b2Transform& xfB);

} // namespace bb::physics_internal
