#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvents.h"
#include "engine/ui/UiRect.h"

namespace bb {

/// A value between minValue and maxValue (rounded when wholeNumbers), shown by a fill that
/// grows from the left and a handle that moves along. The value changes by dragging a
/// pointer along the slider, by left and right while it is selected (a tenth of the range,
/// or 1 for whole numbers), and from code. Every change of the value, and only a change,
/// notifies onValueChanged: listeners from code get the new value; data bindings
/// "onValueChanged": [{"target": "<object id>", "call": "SetMusicVolume"}] call the target's
/// operation taking a number with it, or else its parameterless one.
///
/// The fill's rectangle gets anchors x 0..value and the handle's anchors x value..value
/// (value as 0..1 of the range), both inside their parents; the handle's parent (else the
/// fill's, else the slider itself) is the track a pointer drags along.
class Slider : public Selectable {
  public:
    UiValueEvent onValueChanged;

    /// Within the range, rounded for whole numbers.
    float value() const { return constrain(value_); }
    /// Sets the value (constrained) and notifies when it changed.
    void setValue(float value);
    void setValueWithoutNotify(float value);
    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    bool wholeNumbers() const { return whole_; }
    /// Changing the range or rounding constrains the value again, notifying if it moves.
    void setMinValue(float min);
    void setWholeNumbers(bool whole);
    /// The value as 0..1 of the range (0 when the range is empty).
    float normalizedValue() const;
    void setNormalizedValue(float t);

    UiRect* fillRect() const { return fill_.get(); }
    UiRect* handleRect() const { return handle_.get(); }
    /// Moves the fill and handle to the value.
    void updateVisuals();

    void onCreate() override;
    void onPointerDown(const UiPointerEvent& event) override;
    void onPointerDrag(const UiPointerEvent& event) override;
    bool onNavigate(Vec2 direction) override;

    static void describe(TypeBuilder<Slider>& t);

  private:
    float constrain(float v) const;
    void apply(float previous, float v, bool notify);
    void dragTo(Vec2 screenPoint);

    float min_ = 0;
    float max_ = 1;
    float value_ = 0;
    bool whole_ = false;
    Ref<UiRect> fill_;
    Ref<UiRect> handle_;
};

} // namespace bb
