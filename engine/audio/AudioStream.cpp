/*
 * Turns an encoded clip into float stereo frames through a small window of decoded ones. read()
 * serves an index from buffer_ when it lies in the window, decodes the next chunk when it equals
 * end_, and seeks otherwise. Seeking empties the window and then decodes as usual, so decodeOn()
 * is the one place that fills it.
 */
#include "engine/audio/AudioStream.h"

#include <algorithm>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace bb {

namespace {

// About 43 ms of a 48 kHz track: a handful of mixer buffers per decode.
constexpr std::size_t chunkFrames = 2048;
// Kept from the last chunk: interpolation looks one frame back, a fresh read may start there.
constexpr std::size_t keptFrames = 2;

} // namespace

std::unique_ptr<AudioStream> AudioStream::open(std::shared_ptr<const AudioClip> clip) {
    auto stream = openLazily(std::move(clip));
    if (stream && !stream->startDecoder()) {
        return nullptr;
    }
    return stream;
}

std::unique_ptr<AudioStream> AudioStream::openLazily(std::shared_ptr<const AudioClip> clip) {
    if (!clip || !clip->streamed()) {
        return nullptr;
    }
    return std::unique_ptr<AudioStream>(new AudioStream(std::move(clip)));
}

AudioStream::AudioStream(std::shared_ptr<const AudioClip> clip) : clip_(std::move(clip)) {
    ++alive_;
    buffer_.reserve((chunkFrames + keptFrames) * static_cast<std::size_t>(clip_->channels()));
}

AudioStream::~AudioStream() {
    if (vorbis_ != nullptr) {
        stb_vorbis_close(vorbis_);
    }
    --alive_;
}

bool AudioStream::startDecoder() {
    if (vorbis_ == nullptr) {
        // The decoder reads straight from these bytes without copying them, so clip_ must hold
        // them until the destructor has closed it.
        const auto& bytes = clip_->encoded().bytes;
        int code = 0;
        vorbis_ =
            stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &code, nullptr);
    }
    return vorbis_ != nullptr;
}

void AudioStream::seek(std::size_t index) {
    const bool ok = index == 0 ? stb_vorbis_seek_start(vorbis_) != 0
                               : stb_vorbis_seek(vorbis_, static_cast<unsigned int>(index)) != 0;
    if (!ok) {
        // A damaged page: read on from the start rather than stall.
        stb_vorbis_seek_start(vorbis_);
    }
    // With an empty window at the new index, decodeOn() keeps no old frames, which would belong to
    // another place in the clip.
    buffer_.clear();
    start_ = end_ = index;
    decodeOn();
}

// Moves the window on by one chunk. With [0, 2048) decoded of a long clip, the last 2 frames go to
// the front, start_ becomes 2046 and end_ 4096.
void AudioStream::decodeOn() {
    const auto channels = static_cast<std::size_t>(clip_->channels());
    const std::size_t keep = std::min(keptFrames, end_ - start_);
    std::copy(buffer_.end() - static_cast<std::ptrdiff_t>(keep * channels), buffer_.end(),
              buffer_.begin());
    start_ = end_ - keep;
    // Keeps end_ within the clip: at 4096 of 5000 frames only 904 are asked for.
    const std::size_t want = std::min(chunkFrames, clip_->frames() - end_);
    buffer_.resize((keep + want) * channels);
    std::size_t got = 0;
    while (got < want) {
        const int n = stb_vorbis_get_samples_float_interleaved(
            vorbis_, static_cast<int>(channels), buffer_.data() + (keep + got) * channels,
            static_cast<int>((want - got) * channels));
        if (n <= 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    // Shorter than its headers said: silence to the declared length keeps the timing.
    std::fill(buffer_.begin() + static_cast<std::ptrdiff_t>((keep + got) * channels), buffer_.end(),
              0.0f);
    end_ = start_ + keep + want;
}

// Stops at the window's end even if count asks for more: with end_ at 2048, index 2040 and count
// 512 give 8 frames, and the caller asks again from there.
int AudioStream::read(std::size_t index, int count, float* stereo) {
    if (index >= clip_->frames() || count <= 0 || !startDecoder()) {
        return 0;
    }
    if (index < start_ || index >= end_) {
        // A new stream has both bounds at 0, so a first read at 0 comes here too and needs no
        // seek.
        if (index == end_) {
            decodeOn();
        } else {
            seek(index);
        }
    }
    const auto n = std::min(static_cast<std::size_t>(count), end_ - index);
    const bool mono = clip_->channels() == 1;
    const float* from = buffer_.data() + (index - start_) * (mono ? 1 : 2);
    for (std::size_t i = 0; i < n; ++i) {
        stereo[2 * i] = mono ? from[i] : from[2 * i];
        stereo[2 * i + 1] = mono ? from[i] : from[2 * i + 1];
    }
    return static_cast<int>(n);
}

} // namespace bb
