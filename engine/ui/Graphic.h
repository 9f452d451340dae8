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

  protected:
    explicit Graphic(bool raycastTarget) : raycastTarget_(raycastTarget) {}

    /// Registers the fields every graphic has.
    template <class T> static void describeGraphic(TypeBuilder<T>& t) {
        t.template field<Color>("color", static_cast<Color T::*>(&Graphic::color_))
            .template field<bool>("raycastTarget",
                                  static_cast<bool T::*>(&Graphic::raycastTarget_));
    }

  private:
    Color color_{};
    Color stateTint_{};
    bool raycastTarget_;
};

} // namespace bb
