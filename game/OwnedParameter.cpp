/*
 * Skips repeated animator writes by remembering the last value and the animator and controller it
 * went to. Both setters ask holds() first and call keep() after a real write.
 */
#include "game/OwnedParameter.h"

#include "engine/animation/Animator.h"

namespace bb {

bool OwnedParameter::holds(const Animator& animator, float value) const {
    return animator_.get() == &animator && animator.controller().get() == controller_ &&
           value_ == value;
}

void OwnedParameter::keep(Animator& animator, float value) {
    animator_ = &animator;
    controller_ = animator.controller().get();
    value_ = value;
}

void OwnedParameter::setFloat(Animator& animator, float value) {
    if (!holds(animator, value)) {
        animator.setFloat(name_, value);
        keep(animator, value);
    }
}

void OwnedParameter::setBool(Animator& animator, bool value) {
    // Stored as 1 or 0 so that both setters share value_.
    const float asNumber = value ? 1.0f : 0.0f;
    if (!holds(animator, asNumber)) {
        animator.setBool(name_, value);
        keep(animator, asNumber);
    }
}

} // namespace bb
