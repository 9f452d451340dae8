#pragma once

#include "engine/core/DataFolder.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace bb {

/// A sound, loaded once (through `Asset<AudioClip>` or `Audio::loadClip`) and shared by every
/// source. It comes in one of two forms:
/// - decoded: 16-bit samples at the mixer's rate in the file's own channel count (mono stays
///   mono), for effects and every short sound;
/// - streamed: an OGG Vorbis file longer than `streamLongerThan` stays encoded, at its own
///   rate, and each voice that plays it decodes it as it goes (AudioStream). Minutes of music
///   then cost their file size instead of tens of megabytes of samples.
class AudioClip {
  public:
    static constexpr int sampleRate = 48000;
    /// OGG files longer than this many seconds are streamed.
    static constexpr double streamLongerThan = 10.0;

    /// An OGG Vorbis file kept as it is, with what its headers say.
    struct Encoded {
        std::vector<unsigned char> bytes;
        std::size_t frames = 0;
        int rate = 0;
        /// 1 or 2: the first two channels of a file with more.
        int channels = 0;
    };

    /// Decoded samples: interleaved, `channels` (1 or 2) at `sampleRate`, -1…1.
    AudioClip(std::string name, const std::vector<float>& samples, int channels = 2);
    /// Samples already in the kept form: interleaved 16-bit, 1 or 2 channels at `sampleRate`.
    AudioClip(std::string name, std::vector<std::int16_t> pcm, int channels);
    AudioClip(std::string name, Encoded encoded);

    /// The file name without folder and extension ("coin_1").
    const std::string& name() const { return name_; }
    bool streamed() const { return !encoded_.bytes.empty(); }
    /// Sample frames, at rate().
    std::size_t frames() const { return frames_; }
    /// Frames a second: the mixer's for a decoded clip, the file's for a streamed one.
    int rate() const { return rate_; }
    /// 1 (mono) or 2 (stereo).
    int channels() const { return channels_; }
    /// Seconds at normal pitch.
    float length() const { return static_cast<float>(static_cast<double>(frames_) / rate_); }
    /// Interleaved 16-bit samples of a decoded clip (empty when streamed).
    const std::int16_t* pcm() const { return pcm_.data(); }
    /// One sample of a decoded clip as -1…1; a mono clip gives both sides its one channel.
    float sample(std::size_t frame, int side) const;
    /// The file of a streamed clip.
    const Encoded& encoded() const { return encoded_; }
    /// What the clip keeps in memory, in bytes.
    std::size_t memoryBytes() const {
        return pcm_.size() * sizeof(std::int16_t) + encoded_.bytes.size();
    }

    /// Loads a WAV or OGG Vorbis file (told apart by content, not extension); throws
    /// DataError naming the file.
    static std::shared_ptr<AudioClip> loadAsset(const AssetPath& path);
    /// Decodes WAV or OGG bytes; `where` names the source in the error message. OGG streams
    /// longer than `streamAfter` seconds are kept encoded.
    static std::shared_ptr<AudioClip> decode(const std::string& where, const std::string& name,
                                             const std::vector<unsigned char>& bytes,
                                             std::string& error,
                                             double streamAfter = streamLongerThan);
    /// Converts interleaved float samples of any rate and 1 to 8 channels to the decoded form.
    static std::shared_ptr<AudioClip> fromSamples(const std::string& name,
                                                  const std::vector<float>& interleaved,
                                                  int sourceChannels, int sourceRate,
                                                  std::string& error);

  private:
    std::string name_;
    std::vector<std::int16_t> pcm_;
    Encoded encoded_;
    std::size_t frames_ = 0;
    int rate_ = sampleRate;
    int channels_ = 2;
};

} // namespace bb
