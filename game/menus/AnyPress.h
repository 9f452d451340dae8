#pragma once

namespace bb {

class Input;

/// Whether the player pressed anything in this frame that means "go on": a key (apart from
/// function keys and modifiers, which keep their own jobs: screenshots, the frame-time
/// overlay, fullscreen), a gamepad button, or a touch or click — every one, or with
/// `untakenPointersOnly` those the interface did not take for one of its buttons.
bool anyPress(const Input& input, bool untakenPointersOnly);

} // namespace bb
