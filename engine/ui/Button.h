#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvents.h"

namespace bb {

/// A pressable widget. A click is a pointer down and up over the same button (a release
/// elsewhere cancels); submit on the selected button clicks it too. Listeners come from
/// code (`onClick.add([this] { OpenPauseMenu(); })`) and from data:
/// "onClick": [{"target": "<object id>", "call": "OperationName"}], which calls that
/// parameterless operation on the target's components. A button that is not interactable
/// (or under a non-interactable canvas group) refuses clicks and shows its disabled look.
class Button : public Selectable {
  public:
    UiEvent onClick;

    /// Clicks as a pointer or submit would: calls the listeners when the button is
    /// interactable. Returns whether it did.
    bool press();

    void onPointerClick(const UiPointerEvent&) override { press(); }
    void onSubmit() override { press(); }

    static void describe(TypeBuilder<Button>& t);
};

} // namespace bb
