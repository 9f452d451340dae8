#include "engine/core/Time.h"

#include <cmath>

namespace bb {

int Time::beginFrame(float unscaledSeconds) {
    unscaledDeltaTime_ = unscaledSeconds;
    deltaTime_ = unscaledSeconds * timeScale_;
    unscaledTime_ += unscaledSeconds;
    time_ += deltaTime_;
    accumulator_ += deltaTime_;
    // A tiny tolerance keeps 50 frames of 0.02 s from losing a step to rounding.
    int steps = static_cast<int>(std::floor(accumulator_ / fixedDeltaTime + 1e-4f));
    accumulator_ -= static_cast<float>(steps) * fixedDeltaTime;
    if (accumulator_ < 0) {
        accumulator_ = 0;
    }
    if (steps > maxStepsPerFrame) {
        // Too far behind: drop the backlog instead of spiralling.
        steps = maxStepsPerFrame;
        accumulator_ = 0;
    }
    return steps;
}

} // namespace bb
