#pragma once

#include "engine/core/Registry.h"
#include "engine/ui/UiRect.h"

#include <algorithm>
#include <cstdint>

namespace bb {

/// A width in reference pixels, 0 or more.
struct CanvasWidth {
    float value = 0;
};

template <> struct FieldCodec<CanvasWidth> {
    static void read(const Json& v, CanvasWidth& out, LoadContext&) {
        if (!v.is_number() || v.get<float>() < 0) {
            throw DataError("expected a number of reference pixels, 0 or more");
        }
        out.value = v.get<float>();
    }
};

/// The root of an interface in screen space. It is laid out in reference pixels of a
/// 1920 x 1080 screen and scaled to the real one: by default by the screen's height (the
/// interface keeps its size on any landscape shape; a wider screen shows more width, and
/// edge-anchored widgets follow the edges), or, with `matchWidthOrHeight` below 1, by a
/// blend that weighs the width in as well (0: by width alone, 0.5: the geometric mean).
/// With a `minimumWidth`, a screen narrower than that many reference pixels at this scale
/// (a portrait window) scales the whole interface down until that width fits.
/// Canvases draw by ascending sortOrder, later made ones on top among equals. A canvas
/// inside another one is laid out and drawn as part of the outer one.
class Canvas : public Component {
  public:
    static constexpr Vec2 referenceSize{1920, 1080};

    Canvas();

    int sortOrder() const { return sortOrder_; }
    void setSortOrder(int order) { sortOrder_ = order; }
    /// 1: scale by height (default), 0: by width, between: a logarithmic blend.
    float matchWidthOrHeight() const { return match_.value; }
    void setMatchWidthOrHeight(float match);
    /// Reference pixels the canvas is at least wide; 0 (default): no minimum.
    float minimumWidth() const { return minimumWidth_.value; }
    void setMinimumWidth(float width) { minimumWidth_.value = std::max(0.0f, width); }

    /// Screen pixels per reference pixel on a screen of this size.
    float scaleFactor(Vec2 screenSize) const;
    /// The canvas rectangle: the whole screen, in reference pixels.
    UiSpace rootSpace(Vec2 screenSize) const;
    /// Creation order, for drawing canvases of equal sortOrder.
    std::uint64_t sequence() const { return sequence_; }

    static void describe(TypeBuilder<Canvas>& t);

  private:
    int sortOrder_ = 0;
    UiUnit match_{1};
    CanvasWidth minimumWidth_;
    std::uint64_t sequence_ = 0;
};

} // namespace bb
