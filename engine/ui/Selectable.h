#pragma once

#include "engine/core/Registry.h"
#include "engine/render/Color.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiFields.h"

namespace bb {

/// How a widget shows its state on its target graphic.
enum class UiTransition { None, ColorTint, SpriteSwap };

template <> struct FieldCodec<UiTransition> {
    static void read(const Json& v, UiTransition& out, LoadContext&);
};

/// The state a widget shows.
enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

/// The common part of buttons and sliders: the interactable flag, the look of each state,
/// and a place in keyboard and gamepad navigation. A widget takes input only while it is
/// interactable and every canvas group above it is interactable too.
///
/// Looks: "colorTint" (default) multiplies the target graphic's colour by the state's colour;
/// "spriteSwap" shows the state's sprite on the target image (the image's own sprite when the
/// state has none). The target graphic is `targetGraphic`, or the object's own picture or
/// text when that is not set.
class Selectable : public Component, public PointerHandler {
  public:
    bool interactable() const { return interactable_; }
    void setInteractable(bool interactable) { interactable_ = interactable; }
    /// Interactable, enabled, active, and no canvas group above refuses.
    bool isInteractable() const;
    /// Whether keyboard and gamepad navigation can land here.
    bool navigable() const { return navigable_; }

    Graphic* targetGraphic() const;
    void setTargetGraphic(Graphic* graphic);
    UiTransition transition() const { return transition_; }
    void setTransition(UiTransition transition) {
        transition_ = transition;
        lookDirty_ = true;
    }
    Color stateColor(SelectionState state) const;

    /// Shows a state on the target graphic; the interface does this every frame, and only a
    /// change of state, look or target touches the graphic. `ownGraphic` is the object's own
    /// graphic when the caller knows it.
    void applyState(SelectionState state, Graphic* ownGraphic = nullptr);
    SelectionState shownState() const { return shown_; }

    /// Navigation moved while this is selected; true when the widget used the move itself
    /// (a slider takes left and right), false to move the selection.
    virtual bool onNavigate(Vec2 direction);
    /// Submit (Enter, Space, gamepad south) while this is selected.
    virtual void onSubmit() {}

    /// The fields every widget has; the derived types take them from the registry.
    static void describe(TypeBuilder<Selectable>& t);

  protected:
    // Only buttons and sliders are placed.
    Selectable() = default;
    bool targetGraphicSet() const { return static_cast<bool>(target_); }

  private:
    bool interactable_ = true;
    bool navigable_ = true;
    UiTransition transition_ = UiTransition::ColorTint;
    Ref<Graphic> target_;
    Color normalColor_{1, 1, 1, 1};
    Color highlightedColor_{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor_{0.78f, 0.78f, 0.78f, 1};
    Color selectedColor_{0.96f, 0.96f, 0.96f, 1};
    Color disabledColor_{0.78f, 0.78f, 0.78f, 0.5f};
    Asset<Sprite> highlightedSprite_, pressedSprite_, selectedSprite_, disabledSprite_;
    SelectionState shown_ = SelectionState::Normal;
    Ref<Graphic> applied_;
    bool lookDirty_ = true;
};

} // namespace bb
