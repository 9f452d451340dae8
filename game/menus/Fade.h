#pragma once

#include "engine/core/Registry.h"

namespace bb {

/// Fades out the canvas group of its own object: the alpha falls by a half per second of game
/// time, so a full fade takes 2 s and stands still while the game is paused; at 0 the group
/// stops taking input.
class Fade : public Component {
  public:
    static constexpr float alphaPerSecond = 0.5f;

    /// Starts the fade-out; bound in the scene. A fade already running goes on as it is;
    /// without a canvas group nothing fades (and the log says so).
    void FadeMe();

    static void describe(TypeBuilder<Fade>& t);

  private:
    Routine FadeOut();

    Routines::Id fading;
};

} // namespace bb
