#pragma once

#include "engine/core/Registry.h"

namespace bb {

/// The opening sequence over the main menu, played once per run: on the first creation of the
/// menu scene it stays and its animation plays it; on every later one it removes itself
/// before it is seen. Any key, gamepad button, touch or click skips it. While it plays, the
/// menu's selected button is put aside, so that the key that skips does not also press it.
class Opening : public Component {
  public:
    void onCreate() override;
    void onStart() override;
    void update() override;

    /// Hides the opening; called by its animation's last event, and by a skip.
    void ThisDeactivate();

    static void describe(TypeBuilder<Opening>& t);

  private:
    bool skipPressed() const;

    Ref<GameObject> menuSelection;
};

} // namespace bb
