#pragma once

#include "engine/animation/Animator.h"
#include "engine/core/EngineModule.h"

#include <array>
#include <cstdint>
#include <vector>

namespace bb {

class World;

/// Advances every active animator once a frame by the frame's scaled time (at time scale 0
/// nothing moves and no event fires), takes transitions, shows sprite frames and keyed
/// properties, then fires the events whose times the play heads crossed, in order, once per
/// crossing. An event may change parameters, play a state, swap the controller, deactivate
/// or destroy the object; after a swap or a deactivation the rest of that animator's events
/// of the frame are dropped (a destroyed object goes at the frame's end, like any other).
/// A quiet animator sleeps through the passes that only move its play heads, leave its
/// frame shown and cross no event; it is caught up, with the very same sums, when its frame may
/// change or when anyone reads or changes it.
class AnimationModule : public EngineModule {
  public:
    explicit AnimationModule(World& world) : world_(world) {}
    void animate(float seconds) override;
    /// Told by every animator as it is enabled or disabled (destroying disables): the next
    /// pass gathers the active animators again. Between such changes the list stands.
    void animatorsChanged() { animatorsChanged_ = true; }

  private:
    friend class Animator;
    /// Passes an animator may sleep through: their step sizes are kept to replay.
    static constexpr std::uint64_t keptSteps = 64;

    void gather();
    /// Whether a sleeping animator's turn in this pass must visit it.
    bool due(const Animator& animator) const;
    void putToSleep(Animator& animator, double quietFor);
    /// Replays the passes the animator slept through up to and with `through`.
    void replay(Animator& animator, std::uint64_t through) const;
    /// For an animator woken from outside the pass: up to the pass now running if its turn
    /// in it has come, else up to the one before.
    void catchUp(Animator& animator) const;

    World& world_;
    /// The animators active at the start of the last pass, in creation order.
    std::vector<Ref<Animator>> animators_;
    std::vector<Animator*> gathered_;
    bool animatorsChanged_ = true;
    std::vector<Animator::Pending> crossed_;
    std::vector<Animator::Pending> firing_;
    /// The seconds of the last passes, twice over: any run of them lies in one piece.
    std::array<float, 2 * keptSteps> steps_{};
    /// Passes so far and, while one runs, the turn it is at.
    std::uint64_t pass_ = 0;
    std::size_t turn_ = 0;
    bool inPass_ = false;
    /// Scaled seconds that have passed, summed over the passes.
    double clock_ = 0;
};

} // namespace bb
