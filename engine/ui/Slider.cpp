/*
 * Keeps a value within a range and moves the fill and handle to match. Pointer drags, navigation
 * and the value setters go through apply(), which constrains the value, updates the visuals and
 * then tells the listeners if asked to and if the value changed. A loaded value is constrained in
 * onCreate() without an event.
 */
#include "engine/ui/Slider.h"

#include "engine/core/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiModule.h"
#include "engine/ui/UiRect.h"

#include <algorithm>
#include <cmath>

namespace bb {

float Slider::constrain(float v) const {
    // The ends may be given in either order, while std::clamp requires lo <= hi.
    const float lo = std::min(min_, max_);
    const float hi = std::max(min_, max_);
    // NaN would pass through the clamp, and as it never equals itself, apply() would notify on
    // every call.
    if (std::isnan(v)) {
        v = lo;
    }
    v = std::clamp(v, lo, hi);
    if (whole_) {
        v = std::round(v);
        // Rounding may step outside a range with fractional ends.
        if (v > hi) {
            // In a range of 0.5 to 2.5, the value 2.5 rounds to 3 and is brought back to 2.
            v = std::floor(hi);
        } else if (v < lo) {
            v = std::ceil(lo);
        }
    }
    return v;
}

void Slider::apply(float previous, float v, bool notify) {
    value_ = constrain(v);
    // Done before the event, so listeners find the anchors already up to date.
    updateVisuals();
    if (notify && value_ != previous) {
        onValueChanged.invoke(value_, "slider '" + gameObject().name() + "'");
    }
}

void Slider::setValue(float v) {
    apply(value(), v, true);
}

void Slider::setValueWithoutNotify(float v) {
    apply(value(), v, false);
}

void Slider::setMinValue(float min) {
    // Read before the limit changes, so that apply() can tell whether the new limit moved the
    // value: in a range up to 10, value 2 with a new minimum of 5 becomes 5 and notifies.
    const float before = value();
    min_ = min;
    apply(before, before, true);
}

void Slider::setWholeNumbers(bool whole) {
    const float before = value();
    whole_ = whole;
    apply(before, before, true);
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero.
    if (max_ == min_) {
        return 0;
    }
    // Works for a reversed range too: from 10 to 0, the value 8 gives -2 / -10 = 0.2.
    return std::clamp((value() - min_) / (max_ - min_), 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float t) {
    setValue(min_ + (max_ - min_) * std::clamp(t, 0.0f, 1.0f));
}

void Slider::updateVisuals() {
    const float t = normalizedValue();
    // Only the horizontal anchors move: the fill spans 0 to t, and both handle anchors meet at t.
    if (UiRect* fill = fill_.get()) {
        fill->anchorMin.x = 0;
        fill->anchorMax.x = t;
    }
    if (UiRect* handle = handle_.get()) {
        handle->anchorMin.x = t;
        handle->anchorMax.x = t;
    }
}

void Slider::onCreate() {
    value_ = constrain(value_);
    // The handle's picture shows the state unless a target is set.
    if (!targetGraphicSet() && handle_ && handle_->gameObject().getComponent<Graphic>()) {
        setTargetGraphic(handle_->gameObject().getComponent<Graphic>());
    }
    updateVisuals();
}

void Slider::dragTo(Vec2 screenPoint) {
    if (!isInteractable()) {
        return;
    }
    // Anchors are fractions of the parent's rectangle, so the pointer is measured against the
    // parent of the handle, or else of the fill, and against the slider itself only when neither
    // has one.
    const GameObject* track = &gameObject();
    if (UiRect* handle = handle_.get(); handle != nullptr && handle->gameObject().parent()) {
        track = handle->gameObject().parent();
    } else if (UiRect* fill = fill_.get(); fill != nullptr && fill->gameObject().parent()) {
        track = fill->gameObject().parent();
    }
    const UiModule* ui = world().module<UiModule>();
    UiSpace space;
    if (!uiSpaceOf(*track, ui != nullptr ? ui->screenSize() : Vec2{1920, 1080}, space)) {
        return;
    }
    const UiBox box = space.box();
    if (box.w <= 0) {
        return;
    }
    // On a track starting at x 100 and 200 wide, a pointer at 150 gives 0.25, which is 2 in a
    // range of 0 to 8. Beyond the ends it is clamped.
    setNormalizedValue((screenPoint.x - box.x) / box.w);
}

void Slider::onPointerDown(const UiPointerEvent& event) {
    dragTo(event.position);
}

void Slider::onPointerDrag(const UiPointerEvent& event) {
    dragTo(event.position);
}

bool Slider::onNavigate(Vec2 direction) {
    // A tie counts as vertical and leaves the move to the selection.
    if (std::abs(direction.x) <= std::abs(direction.y)) {
        return false;
    }
    if (isInteractable()) {
        const float step = whole_ ? 1.0f : (max_ - min_) * 0.1f;
        setValue(value() + (direction.x > 0 ? step : -step));
    }
    // Also true when the slider refuses input, so a sideways move does not take the selection
    // away.
    return true;
}

void Slider::describe(TypeBuilder<Slider>& t) {
    t.field("minValue", &Slider::min_)
        .field("maxValue", &Slider::max_)
        .field("value", &Slider::value_)
        .field("wholeNumbers", &Slider::whole_)
        .field("fillRect", &Slider::fill_)
        .field("handleRect", &Slider::handle_)
        .field("onValueChanged", &Slider::onValueChanged);
}

} // namespace bb
