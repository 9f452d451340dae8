#pragma once

#include "engine/core/Registry.h"

namespace bb {

class CanvasGroup;

/// Shows the on-screen controls only to a player who touches the screen: hidden until the
/// first touch, shown until the next key or gamepad press, shown again by the next touch.
/// The mouse changes nothing, so a desktop player clicking the pause button keeps a clean
/// screen. Hidden controls take no pointer reports.
class TouchControlsVisibility : public Component {
  public:
    /// The group holding the controls (an object with a CanvasGroup).
    Ref<CanvasGroup> touchControls;

    bool shown() const { return shown_; }

    void onStart() override;
    void update() override;
    static void describe(TypeBuilder<TouchControlsVisibility>& t);

  private:
    void apply();
    bool shown_ = false;
};

} // namespace bb
