#pragma once

#include "engine/core/Registry.h"
#include "engine/core/SelfCheck.h"

namespace bb {

class Animator;
class AudioClip;

/// A lever the hero throws by walking into it, once: its animation (the bool
/// "IsChangePosition") shows the throw and, through the event "SwitchTarget" on its last
/// frame, turns `target` on or off — a bridge appears, a gate goes.
class LeverScript : public Component, public SelfCheck {
  public:
    Asset<AudioClip> Leversound;
    /// What the throw switches; may be empty.
    Ref<GameObject> target;

    bool isplayed() const { return isplayed_; }

    /// Flips the target's active flag; called by the throw animation.
    void SwitchTarget();

    void onStart() override;
    void onTriggerEnter(Collider& other) override;
    /// The lever needs an Animator with its controller.
    void check(std::vector<FieldProblem>& problems) const override;
    static void describe(TypeBuilder<LeverScript>& t);

  private:
    Ref<Animator> anim;
    bool isplayed_ = false;
    bool switched_ = false;
};

} // namespace bb
