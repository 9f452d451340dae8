#pragma once

#include "engine/core/FieldCodec.h"

#include <vector>

namespace bb {

/// How a rigid body moves: dynamic bodies feel gravity, forces and contacts; kinematic bodies
/// move only by their velocity and by code, and push dynamic bodies aside.
enum class BodyType { Dynamic, Kinematic };

/// A number that must be above zero (a mass, a radius).
struct PositiveFloat {
    float value = 1;
};

/// A number that must not be negative (friction, damping).
struct NonNegativeFloat {
    float value = 0;
};

/// A width and a height, both above zero.
struct PositiveSize {
    Vec2 value{1, 1};
};

/// The corners of a simple polygon: at least three, edges that do not cross, some area.
struct PolygonPoints {
    std::vector<Vec2> points;
};

/// The points of a chain: at least two, no two neighbours at the same place.
struct ChainPoints {
    std::vector<Vec2> points;
};

template <> struct FieldCodec<BodyType> {
    static void read(const Json& v, BodyType& out, LoadContext&);
};
template <> struct FieldCodec<PositiveFloat> {
    static void read(const Json& v, PositiveFloat& out, LoadContext&);
};
template <> struct FieldCodec<NonNegativeFloat> {
    static void read(const Json& v, NonNegativeFloat& out, LoadContext&);
};
template <> struct FieldCodec<PositiveSize> {
    static constexpr FieldKind kind = FieldKind::Vector; // a map's rectangle sets it
    static void read(const Json& v, PositiveSize& out, LoadContext&);
};
template <> struct FieldCodec<PolygonPoints> {
    static void read(const Json& v, PolygonPoints& out, LoadContext&);
};
template <> struct FieldCodec<ChainPoints> {
    static void read(const Json& v, ChainPoints& out, LoadContext&);
};

/// Why these corners cannot make a polygon collider, or "" when they can.
std::string polygonProblem(const std::vector<Vec2>& points);
/// Why these points cannot make a chain collider, or "" when they can.
std::string chainProblem(const std::vector<Vec2>& points);

} // namespace bb
