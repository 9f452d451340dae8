#pragma once

#include "engine/audio/Mixer.h"
#include "engine/core/EngineModule.h"

#include <cstdint>

namespace bb {

class World;

/// Owns the mixer and, when asked for one, the SDL audio device (float32 stereo 48 kHz) that
/// pulls the mix on SDL's audio thread. Without a device (headless runs, tests, or a device
/// that would not open) the mixer runs silently: each frame moves the play heads on by the
/// frame's real time, so clips still end and loops still wrap.
class AudioModule : public EngineModule {
  public:
    /// With `openDevice` false, or when no device opens (logged), the mixer runs silently.
    AudioModule(World& world, bool openDevice);
    ~AudioModule() override;
    AudioModule(const AudioModule&) = delete;
    AudioModule& operator=(const AudioModule&) = delete;

    Mixer& mixer() { return mixer_; }
    bool hasDevice() const { return device_ != 0; }

    /// Hands the frame's changes to the mixer and takes back the play heads.
    void endFrame() override;

  private:
    static void pull(void* self, std::uint8_t* stream, int bytes);

    World& world_;
    Mixer mixer_;
    std::uint32_t device_ = 0;
    double pendingFrames_ = 0;
};

} // namespace bb
