#pragma once

namespace bb {

/// An engine service that takes part in the frame loop (input, physics, interface, animation,
/// audio, camera, drawing). Each stage is called in the order of the frame.
class EngineModule {
  public:
    virtual ~EngineModule() = default;
    virtual void beginFrame() {}
    /// After the every-physics-step hooks: simulate one fixed step and deliver its reports.
    virtual void physicsStep(float /*seconds*/) {}
    virtual void userInterface() {}
    /// After the every-frame hooks and timed routines; scaled seconds.
    virtual void animate(float /*seconds*/) {}
    virtual void camera() {}
    virtual void draw(float /*interpolation*/) {}
    virtual void endFrame() {}
};

} // namespace bb
