#pragma once

#include "engine/core/Math.h"

namespace bb {

/// A rectangle on the screen in pixels: origin top left, y down.
struct UiBox {
    float x = 0, y = 0, w = 0, h = 0;

    constexpr bool operator==(const UiBox&) const = default;
    constexpr bool contains(Vec2 p) const {
        return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h;
    }
    constexpr Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
};

enum class UiPointerPhase { Down, Up, Move };

/// One pointer report for the interface: the mouse or one touch finger. Positions are screen
/// pixels (the pixels the interface is drawn in).
struct UiPointerEvent {
    static constexpr int mouseId = -1;
    /// Touch finger number, or mouseId. Every id is tracked on its own, so two fingers on two
    /// buttons press both.
    int id = mouseId;
    UiPointerPhase phase = UiPointerPhase::Move;
    Vec2 position{};
    /// Where the pointer went down (for up and move reports while it is held).
    Vec2 pressPosition{};
    /// Set by the interface when the report landed on it, so the world does not also get it.
    bool taken = false;

    bool isMouse() const { return id == mouseId; }
};

/// The keyboard and gamepad state the event system navigates with, for one frame.
struct UiNavigation {
    /// Held direction, each axis -1..1, up positive (arrow keys, d-pad, stick).
    Vec2 move{};
    /// Submit went down this frame (Enter, Space, gamepad south).
    bool submit = false;
};

} // namespace bb
