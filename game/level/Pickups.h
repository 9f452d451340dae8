#pragma once

#include "engine/core/Registry.h"
#include "engine/core/SelfCheck.h"

#include <vector>

namespace bb {

class AudioClip;
class AudioSource;
class PlayerController;
class RigidBody;

/// What coins, gems and health bottles share: the hero they give to, the scatter out of a
/// chest, and their checks (a trigger area and at least one pickup sound).
class Pickups : public Component, public SelfCheck {
  public:
    std::vector<Asset<AudioClip>> pickupsounds;

    void check(std::vector<FieldProblem>& problems) const override;

    static void describe(TypeBuilder<Pickups>& t);

  protected:
    Pickups() = default;

    void findHero();
    /// A random push to one side and up, as a force over one physics step.
    void scatter(RigidBody* body);
    /// One of `pickupsounds` at random, at a pitch between 0.9 and 1.1, on `source`; the
    /// clip chosen, or empty without sounds.
    Asset<AudioClip> randomSound(AudioSource* source);

    Ref<PlayerController> player;
};

} // namespace bb
