#pragma once

#include "engine/core/Registry.h"

namespace bb {

/// Base of every enemy kind. The rest of the game talks to enemies only through it: damage
/// from the hero and from hazards, and freezing and releasing for the pause. Register kinds
/// with it as a base, `add<Enemy_Swordman, Enemy_Class>(...)`, so that searches for
/// Enemy_Class find them.
class Enemy_Class : public Component {
  public:
    /// Current health; each kind sets it when it starts, and dies at 0 or below.
    float health = 0;

    /// The only way to hurt an enemy.
    virtual void Damage(float damage);
    /// Stops walking (the pause).
    virtual void PauseCharacters();
    /// Walks again at the speed chosen when the enemy started.
    virtual void PlayCharacters();
    /// Whether the enemy has died (and waits for its removal); the bare base never dies.
    virtual bool death_state() const { return false; }

    static void describe(TypeBuilder<Enemy_Class>& t);

  protected:
    Enemy_Class() = default;
};

} // namespace bb
