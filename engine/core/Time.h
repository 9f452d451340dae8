#pragma once

#include <cstdint>

namespace bb {

/// Game time. Scaled time stands still at time scale 0; frames keep coming.
class Time {
  public:
    static constexpr float fixedDeltaTime = 0.02f;
    static constexpr int maxStepsPerFrame = 5;

    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    /// Scaled duration of the current frame, or of the physics step while one runs.
    float deltaTime() const { return inPhysicsStep_ ? fixedDeltaTime : deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    /// The game clock: scaled seconds since the world began.
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    std::int64_t frameCount() const { return frameCount_; }
    bool inPhysicsStep() const { return inPhysicsStep_; }
    /// Fraction of a physics step left over after this frame's steps, for drawing.
    float interpolation() const { return accumulator_ / fixedDeltaTime; }

  private:
    friend class World;
    /// Advances the clocks by one frame and returns the number of physics steps due.
    int beginFrame(float unscaledSeconds);

    float timeScale_ = 1.0f;
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    double time_ = 0;
    double unscaledTime_ = 0;
    float accumulator_ = 0;
    std::int64_t frameCount_ = 0;
    bool inPhysicsStep_ = false;
};

} // namespace bb
