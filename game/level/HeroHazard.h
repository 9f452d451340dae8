#pragma once

#include "engine/core/Registry.h"

namespace bb {

class Collider;
class PlayerController;

/// What every hazard does alike: it finds the level's one hero on start and hurts that hero,
/// with its own object as the cause, whichever of the hero's colliders set it off.
class HeroHazard {
  public:
    void findHero(const Component& hazard);
    /// The hero's Damage with the hazard's object as the sender; nothing without a hero.
    void hurt(float damage, Component& hazard) const;
    static bool isHero(const Collider& other);

  private:
    Ref<PlayerController> player;
};

/// A cooldown: waits `seconds` of game time, then clears `flag`. Run it on the component
/// that owns the flag, so that it ends with it.
Routine clearAfter(float seconds, bool& flag);

} // namespace bb
