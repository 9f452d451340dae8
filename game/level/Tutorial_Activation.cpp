/*
 * Starts a delayed routine at each entry of a collider tagged Player. Entries aren't merged: two
 * within DelayTime run two routines, and the second sets the object active again.
 */
#include "game/level/Tutorial_Activation.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"

#include <cmath>

namespace bb {

void Tutorial_Activation::onTriggerEnter(Collider& other) {
    if (other.gameObject().compareTag("Player")) {
        startRoutine(ShowAfterDelay());
    }
}

Routine Tutorial_Activation::ShowAfterDelay() {
    co_await wait(DelayTime);
    // Read after the wait, so the reference is tested at the moment of use.
    if (GameObject* shown = activationobject.get()) {
        shown->setActive(true);
    }
}

void Tutorial_Activation::check(std::vector<FieldProblem>& problems) const {
    if (!activationobject) {
        problems.push_back(
            {"activationobject", "is not set: pick the panel (a TutorialPanel) it shows"});
    }
    // NaN fails the comparison, so the negated test catches it along with negative numbers;
    // isfinite then catches infinity.
    if (!(DelayTime >= 0) || !std::isfinite(DelayTime)) {
        problems.push_back({"DelayTime", "must be a number of seconds, 0 or more"});
    }
}

void Tutorial_Activation::describe(TypeBuilder<Tutorial_Activation>& t) {
    t.field("activationobject", &Tutorial_Activation::activationobject)
        .field("DelayTime", &Tutorial_Activation::DelayTime);
}

} // namespace bb
