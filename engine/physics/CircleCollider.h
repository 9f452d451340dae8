#pragma once

#include "engine/physics/Collider.h"

namespace bb {

/// A circle of `radius` around `offset`; the larger of the two scale axes scales the radius.
/// Data: "radius", "offset" [x, y], "isTrigger", "friction", "restitution".
class CircleCollider : public Collider {
  public:
    float radius() const { return radius_.value; }

    static void describe(TypeBuilder<CircleCollider>& t);

  protected:
    void makeShapes(const ShapeMap& map, const ShapeSink& add) override;

  private:
    PositiveFloat radius_{0.5f};
};

} // namespace bb
