#pragma once

#include "engine/physics/Collider.h"

namespace bb {

/// A rectangle, `size` wide and high, centred on `offset`.
/// Data: "size" [w, h], "offset" [x, y], "isTrigger", "friction", "restitution".
class BoxCollider : public Collider {
  public:
    Vec2 size() const { return size_.value; }
    void setSize(Vec2 size);

    static void describe(TypeBuilder<BoxCollider>& t);

  protected:
    void makeShapes(const ShapeMap& map, const ShapeSink& add) override;

  private:
    PositiveSize size_{{1, 1}};
};

} // namespace bb
