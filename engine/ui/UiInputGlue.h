#pragma once

#include "engine/input/Input.h"
#include "engine/ui/UiModule.h"

namespace bb {

/// Feeds the interface from the engine's input: its pointer reports (mapped from the
/// letterboxed reference screen to the interface's screen pixels), the arrow keys, the
/// "Horizontal" axis (d-pad, stick) and submit (Enter, keypad Enter, Space, "AButton").
/// After dispatch it marks the reports the interface took and hands the rest of the
/// presses on to the world.
class InputUiBridge : public UiInputBridge {
  public:
    InputUiBridge(Input& input, const UiModule& ui);

    void gather(std::vector<UiPointerEvent>& pointers, UiNavigation& navigation) override;
    void release(const std::vector<UiPointerEvent>& pointers) override;

    /// A point of the input's 1920 x 1080 reference screen on a screen of this size.
    static Vec2 referenceToScreen(Vec2 reference, Vec2 screenSize);

  private:
    Input& input_;
    const UiModule& ui_;
    std::size_t gathered_ = 0;
    // The navigation keys, read every frame: looked up by name once.
    Input::Key up_, down_, return_, keypadEnter_, space_;
};

} // namespace bb
