#include "engine/animation/AnimationModule.h"

#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"

namespace bb {

namespace {
Animator* activeOrNull(const Ref<Animator>& ref) {
    Animator* animator = ref.get();
    return animator != nullptr && animator->isActiveAndEnabled() ? animator : nullptr;
}
} // namespace

void AnimationModule::animate(float seconds) {
    ++pass_;
    steps_[pass_ % keptSteps] = seconds;
    steps_[pass_ % keptSteps + keptSteps] = seconds;
    if (seconds > 0) {
        clock_ += seconds;
    }
    // Refs, not pointers: an event handler may do anything to any object. One enabled or
    // made during the pass waits for the next, which gathers them again.
    if (animatorsChanged_) {
        gather();
    }
    inPass_ = true;
    for (std::size_t i = 0; i < animators_.size(); ++i) {
        turn_ = i;
        const Ref<Animator>& ref = animators_[i];
        // Until some animator is enabled or disabled (destroying one disables it), every
        // gathered one is still there and active.
        Animator* animator = animatorsChanged_ ? activeOrNull(ref) : gathered_[i];
        if (animator == nullptr) {
            continue;
        }
        if (animator->sleep_.asleep) {
            if (!due(*animator)) {
                continue;
            }
            replay(*animator, pass_ - 1);
        }
        crossed_.clear();
        if (const std::optional<double> quietFor = animator->advanceQuietly(seconds, crossed_)) {
            if (crossed_.empty()) {
                putToSleep(*animator, *quietFor);
                continue;
            }
        } else if (animator->started_) {
            animator->advance(seconds, crossed_);
        }
        if (crossed_.empty()) {
            continue;
        }
        // The pending events point into this controller; keep it alive while they fire.
        const Asset<AnimatorController> controller = animator->built_;
        firing_.swap(crossed_);
        for (const Animator::Pending& pending : firing_) {
            Animator* live = ref.get();
            if (live == nullptr || !live->isActiveAndEnabled() || live->built_ != controller) {
                break;
            }
            live->fire(pending);
        }
        firing_.clear();
    }
    inPass_ = false;
}

void AnimationModule::gather() {
    animatorsChanged_ = false;
    animators_.clear();
    gathered_ = world_.findObjectsOfType<Animator>();
    for (std::size_t i = 0; i < gathered_.size(); ++i) {
        gathered_[i]->sleep_.turn = i;
        animators_.emplace_back(gathered_[i]);
    }
}

bool AnimationModule::due(const Animator& animator) const {
    const Animator::Sleep& sleep = animator.sleep_;
    return pass_ >= sleep.lastPass || clock_ >= sleep.frameClock ||
           SpriteRenderer::overwrites() != sleep.overwrites;
}

void AnimationModule::putToSleep(Animator& animator, double quietFor) {
    Animator::Sleep& sleep = animator.sleep_;
    sleep.asleep = true;
    sleep.caughtUpTo = pass_;
    sleep.lastPass = pass_ + keptSteps - 1;
    // The clock's own sums round too.
    sleep.frameClock = clock_ + quietFor - 1e-9 * (1 + clock_);
    sleep.overwrites = SpriteRenderer::overwrites();
}

void AnimationModule::replay(Animator& animator, std::uint64_t through) const {
    Animator::Sleep& sleep = animator.sleep_;
    if (through > sleep.caughtUpTo) {
        animator.moveHeads(&steps_[(sleep.caughtUpTo + 1) % keptSteps],
                           static_cast<std::size_t>(through - sleep.caughtUpTo));
    }
    sleep.asleep = false;
}

void AnimationModule::catchUp(Animator& animator) const {
    const bool turnToCome = inPass_ && turn_ < animator.sleep_.turn;
    replay(animator, turnToCome ? pass_ - 1 : pass_);
}

} // namespace bb
