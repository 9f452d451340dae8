#pragma once

#include "engine/core/Math.h"

#include <vector>

namespace bb {

class Random;

namespace cutter {

/// A convex piece: corners counter-clockwise.
using Piece = std::vector<Vec2>;

/// Area of a simple polygon, whichever way it winds.
float area(const Piece& corners);
/// Centre of area of a simple polygon.
Vec2 centroid(const Piece& corners);

/// Cuts the rectangle [low, high] into `pieces` convex pieces that cover it exactly, without
/// overlap, each one the physics engine accepts as a polygon. The largest piece is split again
/// and again by a line near its centre, across its longer side, so pieces stay chunky rather
/// than slivers. Every choice comes from `random`, so the same seed cuts the same pieces.
/// Returns fewer pieces when the rectangle is too small to give that many.
std::vector<Piece> cutRectangle(Vec2 low, Vec2 high, int pieces, Random& random);

/// Splits a convex piece along the line through `point` with direction `direction` (of any
/// length). Corners within the physics engine's spacing of the line go to both sides, so no
/// piece gets a corner too close to another. Empty pieces when the line misses.
void splitConvex(const Piece& piece, Vec2 point, Vec2 direction, Piece& left, Piece& right);

} // namespace cutter
} // namespace bb
