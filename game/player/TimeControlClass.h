#pragma once

#include "engine/core/Component.h"

namespace bb {

class World;

/// Freezes and releases every active enemy for the pause. Used only through its static
/// operations; nothing needs to place it in a scene.
class TimeControlClass : public Component {
  public:
    /// PauseCharacters() on every active object tagged "Enemy" that carries an Enemy_Class.
    /// Enemies still inactive (waiting behind a spawner) are not told.
    static void Pause(World& world);
    /// PlayCharacters() on the same set of enemies.
    static void Resume(World& world);
};

} // namespace bb
