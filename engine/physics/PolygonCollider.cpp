/*
 * Turns an outline of corners into Box2D polygons. Setting points checks and stores them; the
 * split into convex pieces waits until shapes are made. That split is cached in unscaled
 * coordinates beside the points it came from, so a new offset or scale reuses it.
 */
#include "engine/physics/PolygonCollider.h"

#include "engine/physics/ShapeMath.h"

namespace bb {

bool PolygonCollider::setPoints(std::vector<Vec2> points) {
    if (std::string problem = polygonProblem(points); !problem.empty()) {
        warnOnce("points", problem + "; points unchanged");
        return false;
    }
    points_.points = std::move(points);
    shapeChanged();
    return true;
}

void PolygonCollider::makeShapes(const ShapeMap& map, const ShapeSink& add) {
    if (piecesOf_ != points_.points) {
        pieces_ = shape::convexPieces(points_.points);
        piecesOf_ = points_.points;
    }
    bool skipped = false;
    for (const auto& piece : pieces_) {
        std::vector<Vec2> corners;
        for (Vec2 p : piece) {
            corners.push_back(map.apply(p + offset()));
        }
        // Tested after the map, since scale can squeeze corners together. A piece of more than
        // maxPieceCorners also stops here, which keeps the writes to v in bounds.
        if (!shape::acceptableConvex(corners)) {
            skipped = true;
            continue;
        }
        b2Vec2 v[shape::maxPieceCorners];
        for (std::size_t i = 0; i < corners.size(); ++i) {
            v[i].Set(corners[i].x, corners[i].y);
        }
        b2PolygonShape polygon;
        polygon.Set(v, static_cast<int32>(corners.size()));
        add(polygon);
    }
    if (skipped) {
        warnOnce("points", "part of the polygon is too thin at the object's scale to collide");
    }
}

void PolygonCollider::describe(TypeBuilder<PolygonCollider>& t) {
    t.field("points", &PolygonCollider::points_);
}

} // namespace bb
