/*
 * Reads the physics fields of components from JSON and refuses values the shapes could not be
 * built from. The codecs convert first, then check, and assign the result last, so a DataError
 * leaves the target unchanged. Polygon and chain checks return a message, empty when the points
 * are good, which the codecs turn into that error.
 */
#include "engine/physics/PhysicsFields.h"

#include "engine/physics/ShapeMath.h"

#include <algorithm>
#include <cmath>

namespace bb {

namespace {
float number(const Json& v) {
    return dataNumber(v);
}

// Checks the form of the list but not its geometry. The error gives the index of the point,
// counted from 0.
std::vector<Vec2> pointList(const Json& v) {
    if (!v.is_array()) {
        throw DataError("expected a list of [x, y] points");
    }
    std::vector<Vec2> points;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const Json& p = v[i];
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) {
            throw DataError("point " + std::to_string(i) + ": expected [x, y]");
        }
        points.push_back({number(p[0]), number(p[1])});
    }
    return points;
}

bool allFinite(const std::vector<Vec2>& points) {
    return std::all_of(points.begin(), points.end(),
                       [](Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); });
}

// Looks for consecutive points closer than the minimum spacing. Four points have four edges when
// closed, the last from 3 back to 0, and three when open. The list must not be empty, as size() -
// 1 would wrap round; both callers check the count first.
std::string neighbourProblem(const std::vector<Vec2>& points, bool closed) {
    const std::size_t edges = closed ? points.size() : points.size() - 1;
    for (std::size_t i = 0; i < edges; ++i) {
        if ((points[(i + 1) % points.size()] - points[i]).length() < shape::minSpacing) {
            return "points " + std::to_string(i) + " and " +
                   std::to_string((i + 1) % points.size()) + " are at the same place";
        }
    }
    return "";
}
} // namespace

// The order of the checks matters: finite numbers come first because a comparison with NaN is
// false and would let a bad point through the spacing test, and the count comes before the
// neighbours are read.
std::string polygonProblem(const std::vector<Vec2>& points) {
    if (!allFinite(points)) {
        return "every point needs finite numbers";
    }
    if (points.size() < 3) {
        return "a polygon needs at least 3 points";
    }
    if (points.size() > 256) {
        return "a polygon may have at most 256 points";
    }
    if (std::string p = neighbourProblem(points, true); !p.empty()) {
        return p;
    }
    if (!shape::isSimple(points)) {
        return "the edges of the polygon cross";
    }
    // The absolute value accepts points given in either direction round. The limit applies to
    // twice the area, so it refuses an area below 0.00001.
    if (std::abs(shape::doubleArea(points)) < 2e-5f || shape::convexPieces(points).empty()) {
        return "the polygon has no area";
    }
    return "";
}

// An open line needs less than a polygon: its edges may cross and it encloses no area, so just the
// count and the spacing are checked.
std::string chainProblem(const std::vector<Vec2>& points) {
    if (!allFinite(points)) {
        return "every point needs finite numbers";
    }
    if (points.size() < 2) {
        return "a chain needs at least 2 points";
    }
    return neighbourProblem(points, false);
}

void FieldCodec<BodyType>::read(const Json& v, BodyType& out, LoadContext&) {
    // A value that is not a string becomes an empty name and ends in the same error as an unknown
    // word.
    const std::string name = v.is_string() ? v.get<std::string>() : "";
    if (name == "dynamic") {
        out = BodyType::Dynamic;
    } else if (name == "kinematic") {
        out = BodyType::Kinematic;
    } else {
        throw DataError("expected \"dynamic\" or \"kinematic\" (an object without a rigid body "
                        "is static)");
    }
}

// Zero is refused here, while NonNegativeFloat accepts it.
void FieldCodec<PositiveFloat>::read(const Json& v, PositiveFloat& out, LoadContext&) {
    const float f = number(v);
    if (f <= 0) {
        throw DataError("expected a number above 0");
    }
    out.value = f;
}

void FieldCodec<NonNegativeFloat>::read(const Json& v, NonNegativeFloat& out, LoadContext&) {
    const float f = number(v);
    if (f < 0) {
        throw DataError("expected a number of 0 or more");
    }
    out.value = f;
}

void FieldCodec<PositiveSize>::read(const Json& v, PositiveSize& out, LoadContext&) {
    if (!v.is_array() || v.size() != 2) {
        throw DataError("expected [width, height]");
    }
    const Vec2 size{number(v[0]), number(v[1])};
    // Both sides must be above 0: [2, 0] is refused as much as [-1, 3].
    if (size.x <= 0 || size.y <= 0) {
        throw DataError("expected a width and a height above 0");
    }
    out.value = size;
}

void FieldCodec<PolygonPoints>::read(const Json& v, PolygonPoints& out, LoadContext&) {
    std::vector<Vec2> points = pointList(v);
    if (std::string problem = polygonProblem(points); !problem.empty()) {
        throw DataError(problem);
    }
    out.points = std::move(points);
}

void FieldCodec<ChainPoints>::read(const Json& v, ChainPoints& out, LoadContext&) {
    std::vector<Vec2> points = pointList(v);
    if (std::string problem = chainProblem(points); !problem.empty()) {
        throw DataError(problem);
    }
    out.points = std::move(points);
}

} // namespace bb
