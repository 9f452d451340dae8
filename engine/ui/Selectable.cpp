/*
 * Decides whether a widget takes input and puts the look of its current state on a target graphic.
 * applyState() remembers the state and graphic it last handled, so a call with nothing new returns
 * early; setTransition() and setTargetGraphic() mark the look dirty to force the next call
 * through.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"

namespace bb {

void FieldCodec<UiTransition>::read(const Json& v, UiTransition& out, LoadContext&) {
    readUiChoice(v, out,
                 {{"none", UiTransition::None},
                  {"colorTint", UiTransition::ColorTint},
                  {"spriteSwap", UiTransition::SpriteSwap}});
}

void Selectable::describe(TypeBuilder<Selectable>& t) {
    t.field("interactable", &Selectable::interactable_)
        .field("navigable", &Selectable::navigable_)
        .field("transition", &Selectable::transition_)
        .field("targetGraphic", &Selectable::target_)
        .field("normalColor", &Selectable::normalColor_)
        .field("highlightedColor", &Selectable::highlightedColor_)
        .field("pressedColor", &Selectable::pressedColor_)
        .field("selectedColor", &Selectable::selectedColor_)
        .field("disabledColor", &Selectable::disabledColor_)
        .field("highlightedSprite", &Selectable::highlightedSprite_)
        .field("pressedSprite", &Selectable::pressedSprite_)
        .field("selectedSprite", &Selectable::selectedSprite_)
        .field("disabledSprite", &Selectable::disabledSprite_);
}

bool Selectable::isInteractable() const {
    if (!interactable_ || !isActiveAndEnabled()) {
        return false;
    }
    // The walk starts at the widget's own object, so a group beside the widget counts too. One
    // refusing group on the way up is enough; a disabled group is skipped.
    for (const GameObject* o = &gameObject(); o != nullptr; o = o->parent()) {
        if (const CanvasGroup* g = o->getComponent<CanvasGroup>();
            g != nullptr && g->enabled() && !g->interactable()) {
            return false;
        }
    }
    return true;
}

Graphic* Selectable::targetGraphic() const {
    if (Graphic* g = target_.get()) {
        return g;
    }
    return gameObject().getComponent<Graphic>();
}

void Selectable::setTargetGraphic(Graphic* graphic) {
    target_ = graphic;
    lookDirty_ = true;
}

Color Selectable::stateColor(SelectionState state) const {
    switch (state) {
    case SelectionState::Highlighted:
        return highlightedColor_;
    case SelectionState::Pressed:
        return pressedColor_;
    case SelectionState::Selected:
        return selectedColor_;
    case SelectionState::Disabled:
        return disabledColor_;
    // Leaves the switch, so Normal shares the final return with a value outside the enum.
    case SelectionState::Normal:
        break;
    }
    return normalColor_;
}

void Selectable::applyState(SelectionState state, Graphic* ownGraphic) {
    // A target that was set wins over ownGraphic; the component lookup runs only when there is
    // neither.
    Graphic* graphic = target_.get();
    if (graphic == nullptr) {
        graphic = ownGraphic != nullptr ? ownGraphic : gameObject().getComponent<Graphic>();
    }
    // The graphic is compared as well because it can change without a dirty mark, for example when
    // the set target is destroyed and the object's own graphic takes over.
    if (state == shown_ && !lookDirty_ && applied_.get() == graphic) {
        return;
    }
    // Must run before applied_ is overwritten below, which is the only record of the graphic that
    // still carries this widget's look.
    if (Graphic* old = applied_.get(); old != nullptr && old != graphic) {
        // The former target goes back to its own look.
        old->setStateTint({});
        if (auto* image = dynamic_cast<Image*>(old)) {
            image->setStateSprite(nullptr);
        }
    }
    // Recorded before the null check, so shownState() stays right for a widget that has no
    // graphic.
    shown_ = state;
    lookDirty_ = false;
    applied_ = graphic;
    if (graphic == nullptr) {
        return;
    }
    // Written for every transition, so leaving colorTint also removes its last tint. With the
    // default disabled colour, an opaque white graphic is drawn at 0.78 grey with alpha 0.5.
    graphic->setStateTint(transition_ == UiTransition::ColorTint ? stateColor(state) : Color{});
    if (auto* image = dynamic_cast<Image*>(graphic)) {
        const Asset<Sprite>* swap = nullptr;
        if (transition_ == UiTransition::SpriteSwap) {
            switch (state) {
            case SelectionState::Highlighted:
                swap = &highlightedSprite_;
                break;
            case SelectionState::Pressed:
                swap = &pressedSprite_;
                break;
            case SelectionState::Selected:
                swap = &selectedSprite_;
                break;
            case SelectionState::Disabled:
                swap = &disabledSprite_;
                break;
            case SelectionState::Normal:
                break;
            }
        }
        // Null clears a sprite left by an earlier state or transition. A state whose own sprite is
        // unset ends the same way, since drawnSprite() then falls back to sprite().
        image->setStateSprite(swap != nullptr ? *swap : nullptr);
    }
}

bool Selectable::onNavigate(Vec2) {
    return false;
}

} // namespace bb
