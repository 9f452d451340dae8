/*
 * Translates the engine's input into the interface's pointer events and navigation, and carries
 * the answer back. UiModule calls gather before dispatch and release after it; the two match
 * events by index, so neither list may be reordered in between.
 */
#include "engine/ui/UiInputGlue.h"

#include "engine/input/Input.h"

#include <algorithm>

namespace bb {

Vec2 InputUiBridge::referenceToScreen(Vec2 reference, Vec2 screen) {
    // The smaller ratio fits the whole reference screen in, and the rest becomes equal bars. On
    // 1600 x 1200 the scale is 0.8333 with 150 pixels above, so (960, 540) maps to (800, 600).
    const float scale =
        std::min(screen.x / Input::referenceWidth, screen.y / Input::referenceHeight);
    const float left = (screen.x - Input::referenceWidth * scale) * 0.5f;
    const float top = (screen.y - Input::referenceHeight * scale) * 0.5f;
    return {reference.x * scale + left, reference.y * scale + top};
}

InputUiBridge::InputUiBridge(Input& input, const UiModule& ui)
    : input_(input), ui_(ui), up_(input.key("up")), down_(input.key("down")),
      return_(input.key("return")), keypadEnter_(input.key("keypad enter")),
      space_(input.key("space")) {}

void InputUiBridge::gather(std::vector<UiPointerEvent>& pointers, UiNavigation& navigation) {
    const std::vector<PointerEvent>& events = input_.pointerEvents();
    // Remembered because the module appends its own queued events after these.
    gathered_ = events.size();
    for (const PointerEvent& e : events) {
        UiPointerEvent u;
        u.id = e.id;
        u.phase = e.phase == PointerPhase::Down ? UiPointerPhase::Down
                  : e.phase == PointerPhase::Up ? UiPointerPhase::Up
                                                : UiPointerPhase::Move;
        u.position = referenceToScreen(e.position, ui_.screenSize());
        pointers.push_back(u);
    }
    // Up is positive; holding both keys cancels to 0.
    const float vertical =
        (input_.keyHeld(up_) ? 1.0f : 0.0f) - (input_.keyHeld(down_) ? 1.0f : 0.0f);
    navigation.move = {input_.axis("Horizontal"), vertical};
    navigation.submit = input_.keyDown(return_) || input_.keyDown(keypadEnter_) ||
                        input_.keyDown(space_) || input_.buttonDown(NamedButton::AButton);
}

void InputUiBridge::release(const std::vector<UiPointerEvent>& pointers) {
    std::vector<PointerEvent>& events = input_.pointerEvents();
    const std::size_t n = std::min({gathered_, events.size(), pointers.size()});
    for (std::size_t i = 0; i < n; ++i) {
        // A mark that is already set stays set.
        events[i].taken = events[i].taken || pointers[i].taken;
    }
    input_.dispatchUntakenPresses();
}

} // namespace bb
