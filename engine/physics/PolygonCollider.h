#pragma once

#include "engine/physics/Collider.h"

namespace bb {

/// A simple polygon, convex or not, in either winding; split into convex pieces as needed.
/// Data: "points" [[x, y], ...] (3 or more), "offset", "isTrigger", "friction", "restitution".
class PolygonCollider : public Collider {
  public:
    const std::vector<Vec2>& points() const { return points_.points; }
    /// Refused (false, with a log line) when the corners do not make a simple polygon.
    bool setPoints(std::vector<Vec2> points);

    static void describe(TypeBuilder<PolygonCollider>& t);

  protected:
    void makeShapes(const ShapeMap& map, const ShapeSink& add) override;

  private:
    PolygonPoints points_{{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}};
    std::vector<std::vector<Vec2>> pieces_;
    std::vector<Vec2> piecesOf_;
};

} // namespace bb
