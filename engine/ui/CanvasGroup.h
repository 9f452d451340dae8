#pragma once

#include "engine/core/Registry.h"
#include "engine/ui/UiFields.h"

namespace bb {

/// Settings for an object and everything below it: the alpha multiplies the alpha of every
/// picture and text; `interactable` false makes every button and slider below refuse input;
/// `blocksRaycasts` false lets pointers pass through to what lies behind (or to the world).
/// Nested groups multiply their alphas and combine their flags with "and".
class CanvasGroup : public Component {
  public:
    float alpha() const { return alpha_.value; }
    /// Clamped to 0..1.
    void setAlpha(float alpha);
    bool interactable() const { return interactable_; }
    void setInteractable(bool interactable) { interactable_ = interactable; }
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void setBlocksRaycasts(bool blocks) { blocksRaycasts_ = blocks; }

    static void describe(TypeBuilder<CanvasGroup>& t);

  private:
    UiUnit alpha_{1};
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
};

} // namespace bb
