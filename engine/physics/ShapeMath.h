#pragma once

#include "engine/core/Math.h"

#include <vector>

namespace bb::shape {

/// Points closer than this are one point to the physics engine; shapes keep them apart.
constexpr float minSpacing = 0.01f;
/// The most corners one convex piece may have.
constexpr int maxPieceCorners = 8;

/// Twice the signed area; positive for counter-clockwise corners.
float doubleArea(const std::vector<Vec2>& points);
/// Whether segments ab and cd cross or touch.
bool segmentsMeet(Vec2 a, Vec2 b, Vec2 c, Vec2 d);
/// Whether no two edges of the closed outline meet, other than neighbours at their corner.
bool isSimple(const std::vector<Vec2>& points);
/// Whether the counter-clockwise outline turns left at every corner.
bool isConvex(const std::vector<Vec2>& ccw);
/// Splits a simple outline into convex pieces of at most maxPieceCorners corners, each
/// counter-clockwise. Empty when the outline is degenerate.
std::vector<std::vector<Vec2>> convexPieces(std::vector<Vec2> outline);
/// Whether the physics engine accepts these corners as one convex polygon.
bool acceptableConvex(const std::vector<Vec2>& corners);

} // namespace bb::shape
