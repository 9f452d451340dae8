#pragma once

#include "engine/core/Registry.h"
#include "engine/ui/UiFields.h"
#include "engine/ui/UiTypes.h"

#include <algorithm>
#include <cmath>

namespace bb {

class Canvas;
class GameObject;
class Transform;

/// A placed rectangle: its extent in canvas units (reference pixels, y up) and the map from
/// those units to screen pixels, per axis `screen = scale * p + offset`. Children are placed
/// inside `min`..`max`; the map carries the scales of the objects above.
struct UiSpace {
    Vec2 min{}, max{};
    Vec2 scale{1, 1}, offset{};

    /// The rectangle on the screen.
    UiBox box() const {
        const float x0 = scale.x * min.x + offset.x;
        const float x1 = scale.x * max.x + offset.x;
        const float y0 = scale.y * min.y + offset.y;
        const float y1 = scale.y * max.y + offset.y;
        return {std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)};
    }
    Vec2 size() const { return max - min; }
};

/// Layout of an interface object inside its parent, in reference pixels of the canvas
/// (1920 x 1080, y up). The anchors are points of the parent's rectangle: equal anchors pin
/// the object to a point, apart they stretch it with the parent. `anchoredPosition` is the
/// offset of the pivot from the anchors' reference point; `sizeDelta` is the size beyond the
/// anchors' span (the whole size when the anchors meet). The object's transform moves (local
/// position, reference pixels) and scales (around the pivot) the rectangle and its children,
/// so clips that key position or scale animate widgets; its rotation is not used.
class UiRect : public Component {
  public:
    UiFraction anchorMin{0.5f, 0.5f};
    UiFraction anchorMax{0.5f, 0.5f};
    /// The point of the object's own rectangle that sits at its position, (0, 0) bottom left.
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{};
    Vec2 sizeDelta{100, 100};

    /// Places this rectangle inside the parent's space.
    UiSpace place(const UiSpace& parent) const;
    /// The rectangle on a screen of this size, through the parents up to the canvas. An
    /// object under no canvas gives an empty box.
    UiBox screenRect(Vec2 screenSize) const;
    /// The same on the interface's current screen.
    UiBox screenRect() const;

    static void describe(TypeBuilder<UiRect>& t);
};

/// The space of any object under a canvas (objects without a UiRect take their parent's);
/// false when the object is under no active canvas.
bool uiSpaceOf(const GameObject& object, Vec2 screenSize, UiSpace& out);

/// Places an object inside its parent's space: by its UiRect, or as the parent's when it has
/// none (null).
UiSpace placeObject(const UiRect* rect, const UiSpace& parent);

} // namespace bb
