#pragma once

#include "engine/core/DataFolder.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace bb {

/// A decoded sound: interleaved stereo float samples at the mixer's rate. Decoded once when
/// loaded (through `Asset<AudioClip>` or `Audio::loadClip`) and shared by every source.
class AudioClip {
  public:
    static constexpr int sampleRate = 48000;
    static constexpr int channels = 2;

    /// `samples` are interleaved stereo at `sampleRate`.
    AudioClip(std::string name, std::vector<float> samples);

    /// The file name without folder and extension ("coin_1").
    const std::string& name() const { return name_; }
    /// Sample frames (one left and one right sample each).
    std::size_t frames() const { return samples_.size() / channels; }
    /// Seconds at normal pitch.
    float length() const { return static_cast<float>(frames()) / sampleRate; }
    const float* data() const { return samples_.data(); }

    /// Loads a WAV or OGG Vorbis file (told apart by content, not extension); throws
    /// DataError naming the file.
    static std::shared_ptr<AudioClip> loadAsset(const AssetPath& path);
    /// Decodes WAV or OGG bytes; `where` names the source in the error message.
    static std::shared_ptr<AudioClip> decode(const std::string& where, const std::string& name,
                                             const std::vector<unsigned char>& bytes,
                                             std::string& error);
    /// Converts interleaved float samples of any rate and 1 to 8 channels to the mixer's form.
    static std::shared_ptr<AudioClip> fromSamples(const std::string& name,
                                                  const std::vector<float>& interleaved,
                                                  int sourceChannels, int sourceRate,
                                                  std::string& error);

  private:
    std::string name_;
    std::vector<float> samples_;
};

} // namespace bb
