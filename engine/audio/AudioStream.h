#pragma once

#include "engine/audio/AudioClip.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

struct stb_vorbis;

namespace bb {

/// Decodes a streamed clip as it plays: one per playing voice, used by the mixing thread
/// alone. Frames are read by their index in the clip. A play head moving on reads on from
/// where the last read ended, with the two frames before it still at hand for interpolation;
/// any other index seeks. Only a few thousand frames are ever decoded at once.
class AudioStream {
  public:
    /// Null when the clip is not streamed or its bytes will not open (they did at load).
    static std::unique_ptr<AudioStream> open(std::shared_ptr<const AudioClip> clip);
    /// Open as far as anyone can tell, but the decoder is set up by the first read: for a mix
    /// that may never be heard. Null only when the clip is not streamed.
    static std::unique_ptr<AudioStream> openLazily(std::shared_ptr<const AudioClip> clip);
    ~AudioStream();
    AudioStream(const AudioStream&) = delete;
    AudioStream& operator=(const AudioStream&) = delete;

    /// Writes up to `count` frames from `index` on as interleaved stereo into `stereo` (a mono
    /// clip gives both sides its one channel) and returns how many; at least one while
    /// `index` lies inside the clip. A file that ends early reads as silence to its length.
    int read(std::size_t index, int count, float* stereo);

    /// Streams open now, in the whole program: a cross-fade holds two at most.
    static int alive() { return alive_.load(); }

  private:
    explicit AudioStream(std::shared_ptr<const AudioClip> clip);
    // Sets up the decoder unless it is; false when the bytes will not open.
    bool startDecoder();
    void seek(std::size_t index);
    void decodeOn();

    std::shared_ptr<const AudioClip> clip_;
    stb_vorbis* vorbis_ = nullptr;
    // Decoded frames [start_, end_) of the clip, in its own channel count.
    std::vector<float> buffer_;
    std::size_t start_ = 0;
    std::size_t end_ = 0;

    static inline std::atomic<int> alive_{0};
};

} // namespace bb
