#include "engine/animation/AnimationModule.h"

#include "engine/core/World.h"

namespace bb {

namespace {
Animator* activeOrNull(const Ref<Animator>& ref) {
    Animator* animator = ref.get();
    return animator != nullptr && animator->isActiveAndEnabled() ? animator : nullptr;
}
} // namespace

void AnimationModule::animate(float seconds) {
    // Refs, not pointers: an event handler may do anything to any object. One enabled or
    // made during the pass waits for the next, which gathers them again.
    if (animatorsChanged_) {
        animatorsChanged_ = false;
        animators_.clear();
        gathered_ = world_.findObjectsOfType<Animator>();
        for (Animator* a : gathered_) {
            animators_.emplace_back(a);
        }
    }
    for (std::size_t i = 0; i < animators_.size(); ++i) {
        const Ref<Animator>& ref = animators_[i];
        // Until some animator is enabled or disabled (destroying one disables it), every
        // gathered one is still there and active.
        Animator* animator = animatorsChanged_ ? activeOrNull(ref) : gathered_[i];
        if (animator == nullptr || animator->advanceQuietly(seconds) || !animator->started_) {
            continue;
        }
        crossed_.clear();
        animator->advance(seconds, crossed_);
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
}

} // namespace bb
