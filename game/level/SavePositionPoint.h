#pragma once

#include "engine/core/Registry.h"
#include "engine/core/SelfCheck.h"

namespace bb {

class Animator;
class PlayerController;

/// A checkpoint: the hero's first walk through it in a level run plays "Save" and stores the
/// hero's position as the revive point. It stays used until the level is loaded again.
class SavePositionPoint : public Component, public SelfCheck {
  public:
    bool used() const { return wassaved; }

    /// Its trigger area.
    void check(std::vector<FieldProblem>& problems) const override;
    void onStart() override;
    void onTriggerEnter(Collider& other) override;

  private:
    Ref<PlayerController> player;
    Ref<Animator> savepointanim;
    bool wassaved = false;
};

} // namespace bb
