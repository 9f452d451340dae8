#pragma once

#include "engine/core/Registry.h"
#include "engine/render/Color.h"

namespace bb {

/// What an interface object shows: a picture (Image) or a text (Text). It has a colour with
/// alpha, and takes pointers (`raycastTarget`) so that the object and its parents receive
/// pointer reports. Buttons and sliders tint their target graphic by their state; the tint
/// multiplies the colour when drawn and leaves `color()` as set.
class Graphic : public Component {
  public:
    const Color& color() const { return color_; }
    void setColor(const Color& color) { color_ = color; }
    bool raycastTarget() const { return raycastTarget_; }

    /// Set every frame by the widget whose target graphic this is.
    const Color& stateTint() const { return stateTint_; }
    void setStateTint(const Color& tint) { stateTint_ = tint; }
    /// The colour drawn: colour times state tint (alpha before canvas groups).
    Color drawnColor() const {
        return {color_.r * stateTint_.r, color_.g * stateTint_.g, color_.b * stateTint_.b,
                color_.a * stateTint_.a};
    }

    /// The fields every graphic has; the derived types take them from the registry.
    static void describe(TypeBuilder<Graphic>& t) {
        t.field("color", &Graphic::color_).field("raycastTarget", &Graphic::raycastTarget_);
    }

  protected:
    explicit Graphic(bool raycastTarget) : raycastTarget_(raycastTarget) {}

  private:
    Color color_{};
    Color stateTint_{};
    bool raycastTarget_;
};

} // namespace bb
