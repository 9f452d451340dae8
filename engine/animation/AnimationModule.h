#pragma once

#include "engine/animation/Animator.h"
#include "engine/core/EngineModule.h"

#include <vector>

namespace bb {

class World;

/// Advances every active animator once a frame by the frame's scaled time (at time scale 0
/// nothing moves and no event fires), takes transitions, shows sprite frames and keyed
/// properties, then fires the events whose times the play heads crossed, in order, once per
/// crossing. An event may change parameters, play a state, swap the controller, deactivate
/// or destroy the object; after a swap or a deactivation the rest of that animator's events
/// of the frame are dropped (a destroyed object goes at the frame's end, like any other).
class AnimationModule : public EngineModule {
  public:
    explicit AnimationModule(World& world) : world_(world) {}
    void animate(float seconds) override;
    /// Told by every animator as it is enabled or disabled (destroying disables): the next
    /// pass gathers the active animators again. Between such changes the list stands.
    void animatorsChanged() { animatorsChanged_ = true; }

  private:
    World& world_;
    /// The animators active at the start of the last pass, in creation order.
    std::vector<Ref<Animator>> animators_;
    std::vector<Animator*> gathered_;
    bool animatorsChanged_ = true;
    std::vector<Animator::Pending> crossed_;
    std::vector<Animator::Pending> firing_;
};

} // namespace bb
