#pragma once

#include "engine/physics/Collider.h"

namespace bb {

/// A line of edges for terrain: bodies slide across the joints between its edges without
/// catching on them, which separate boxes per tile cannot give.
/// Data: "points" [[x, y], ...] (2 or more), "loop" (close the outline), "offset", "friction",
/// "restitution".
///
/// Edges are solid from one side only: the right of the direction the points run. A floor
/// therefore runs right to left; a loop wound counter-clockwise is solid outside (an island of
/// ground), one wound clockwise is solid inside (a hollow). Mirroring the object by a negative
/// scale mirrors the solid side with it. Segment tests hit the edges from either side. An open
/// chain continues straight past its ends for the contact
/// at its first and last joint.
class ChainCollider : public Collider {
  public:
    const std::vector<Vec2>& points() const { return points_.points; }
    /// Refused (false, with a log line) with fewer than 2 points or repeated neighbours.
    bool setPoints(std::vector<Vec2> points);
    bool loop() const { return loop_; }

    static void describe(TypeBuilder<ChainCollider>& t);

  protected:
    void makeShapes(const ShapeMap& map, const ShapeSink& add) override;

  private:
    ChainPoints points_{{{0.5f, 0}, {-0.5f, 0}}};
    bool loop_ = false;
};

} // namespace bb
