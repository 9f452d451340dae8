/*
 * Turns WAV bytes, OGG Vorbis bytes or raw float samples into clips of 16-bit samples, mono or
 * stereo, at AudioClip::sampleRate. The content picks the decoder; what it yields passes through
 * convert, which fixes format and channels first and the rate second, and the constructor then
 * rounds the floats to 16 bits. Two cases skip that path: a WAV already in the kept form is
 * copied, and an OGG longer than the caller's limit stays encoded. The helpers report failure as a
 * null or false result with a reason, to which the public functions add the file or clip name.
 */
#include "engine/audio/AudioClip.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <mutex>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace bb {

namespace {

// Longer than any track the game ships; stops a damaged header from eating memory.
constexpr double maxSeconds = 15 * 60;

// The size is tested first, so a file shorter than the magic gives false and memcmp never reads
// past its end.
bool startsWith(const std::vector<unsigned char>& bytes, std::size_t at, const char* magic) {
    const std::size_t n = std::strlen(magic);
    return bytes.size() >= at + n && std::memcmp(bytes.data() + at, magic, n) == 0;
}

// Pushes samples through one SDL stream. SDL's resampler keeps back the last few frames
// even on flush, so resampling feeds silence after the sound and trims to the exact length.
bool runStream(SDL_AudioStream* stream, const void* data, int byteCount, int channels,
               int padFrames, std::size_t wantFrames, std::vector<float>& out) {
    // The width is that of the output. The silence is written as floats of this width too, so
    // padding is only valid when the stream's input is also float with the same channel count, as
    // in the second pass of convert.
    const auto width = static_cast<std::size_t>(channels);
    bool ok = SDL_AudioStreamPut(stream, data, byteCount) == 0;
    if (ok && padFrames > 0) {
        const std::vector<float> silence(static_cast<std::size_t>(padFrames) * width, 0.0f);
        ok = SDL_AudioStreamPut(stream, silence.data(),
                                static_cast<int>(silence.size() * sizeof(float))) == 0;
    }
    ok = ok && SDL_AudioStreamFlush(stream) == 0;
    if (ok) {
        const int available = SDL_AudioStreamAvailable(stream);
        // SDL counts in bytes here, hence the divisions by sizeof(float). The buffer is sized for
        // what is available, then cut to what was really delivered.
        out.resize(static_cast<std::size_t>(available) / sizeof(float));
        const int got = SDL_AudioStreamGet(stream, out.data(), available);
        ok = got >= 0;
        if (ok) {
            // Whole frames only, and at most wantFrames, which cuts off the tail of the padding
            // silence. With stereo, 4100 floats are 2050 frames; if 2000 are wanted, 4000 floats
            // stay.
            out.resize(std::min(static_cast<std::size_t>(got) / sizeof(float) / width, wantFrames) *
                       width);
        }
    }
    // Takes ownership of the stream: it is freed on success and failure alike, so callers must not
    // touch or free it afterwards.
    SDL_FreeAudioStream(stream);
    return ok;
}

// The channels a decoded clip keeps: mono stays mono, more than two are mixed down to two.
int keptChannels(int sourceChannels) {
    return sourceChannels == 1 ? 1 : 2;
}

// SDL picks its sample converters and builds its resampling table on first use, without a
// lock: sounds decoding side by side could see them half set ("No conversion from source
// format to float available"). One conversion made before any other sets them up.
void prepareSdlConverters() {
    static std::once_flag prepared;
    // Other threads arriving here wait until the first call has finished. The sample stream
    // changes format, channel count and rate at once, so each kind of converter gets set up; it is
    // not needed afterwards.
    std::call_once(prepared, [] {
        SDL_AudioStream* stream =
            SDL_NewAudioStream(AUDIO_S16SYS, 1, 22050, AUDIO_F32SYS, 2, 48000);
        if (stream != nullptr) {
            SDL_FreeAudioStream(stream);
        }
    });
}

// SDL does the conversion: first format and channels at the file's rate, then the rate.
// `out` has keptChannels(sourceChannels) channels.
bool convert(const void* data, int byteCount, SDL_AudioFormat format, int sourceChannels,
             int sourceRate, std::vector<float>& out, std::string& error) {
    prepareSdlConverters();
    if (sourceChannels < 1 || sourceChannels > 8) {
        error = std::to_string(sourceChannels) + " channels (1 to 8 are supported)";
        return false;
    }
    if (sourceRate < 1000 || sourceRate > 384000) {
        error = "sample rate " + std::to_string(sourceRate) + " Hz is out of range";
        return false;
    }
    // Bytes of one frame across all channels: 16-bit stereo gives 16 / 8 * 2 = 4. The channel
    // check above keeps this from being zero before the division.
    const int frameBytes = SDL_AUDIO_BITSIZE(format) / 8 * sourceChannels;
    const std::size_t sourceFrames = static_cast<std::size_t>(byteCount / frameBytes);
    if (sourceFrames == 0) {
        error = "holds no sound";
        return false;
    }
    // Checked before any stream is made, so an overlong sound costs no conversion memory.
    if (static_cast<double>(sourceFrames) / sourceRate > maxSeconds) {
        error = "longer than 15 minutes";
        return false;
    }
    const int channels = keptChannels(sourceChannels);
    const auto outChannels = static_cast<Uint8>(channels);
    std::vector<float> kept;
    SDL_AudioStream* first = SDL_NewAudioStream(format, static_cast<Uint8>(sourceChannels),
                                                sourceRate, AUDIO_F32SYS, outChannels, sourceRate);
    // The rate stays the same in this pass, so it needs no padding and wants as many frames as
    // came in.
    if (first == nullptr || !runStream(first, data, byteCount, channels, 0, sourceFrames, kept)) {
        error = std::string("cannot convert: ") + SDL_GetError();
        return false;
    }
    if (sourceRate == AudioClip::sampleRate) {
        out = std::move(kept);
    } else {
        // The exact length after resampling: 1000 frames at half of sampleRate become 2000.
        // Without it the clip would end in some of the padding, which would be heard as a gap in a
        // loop.
        const auto wantFrames = static_cast<std::size_t>(
            std::llround(static_cast<double>(kept.size() / static_cast<std::size_t>(channels)) *
                         AudioClip::sampleRate / sourceRate));
        SDL_AudioStream* second =
            SDL_NewAudioStream(AUDIO_F32SYS, outChannels, sourceRate, AUDIO_F32SYS, outChannels,
                               AudioClip::sampleRate);
        // A twentieth of a second of silence, 1102 frames at 22050 Hz, pushes the held-back end of
        // the sound out of the resampler.
        if (second == nullptr ||
            !runStream(second, kept.data(), static_cast<int>(kept.size() * sizeof(float)), channels,
                       sourceRate / 20, wantFrames, out)) {
            error = std::string("cannot resample: ") + SDL_GetError();
            return false;
        }
    }
    // Rounding can leave nothing of a tiny sound: one frame at four times sampleRate gives 0.25,
    // which rounds to 0 frames.
    if (out.empty()) {
        error = "holds no sound";
        return false;
    }
    return true;
}

std::shared_ptr<AudioClip> decodedClip(const std::string& name, const void* data, int byteCount,
                                       SDL_AudioFormat format, int sourceChannels, int sourceRate,
                                       std::string& why) {
    std::vector<float> samples;
    if (!convert(data, byteCount, format, sourceChannels, sourceRate, samples, why)) {
        return nullptr;
    }
    return std::make_shared<AudioClip>(name, samples, keptChannels(sourceChannels));
}

std::shared_ptr<AudioClip> decodeWav(const std::string& name,
                                     const std::vector<unsigned char>& bytes, std::string& why) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_AudioSpec wav{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The 1 hands rw to SDL, which closes it even when loading fails. The bytes are only borrowed,
    // so they must outlive this call.
    if (rw == nullptr || SDL_LoadWAV_RW(rw, 1, &wav, &buffer, &length) == nullptr) {
        why = std::string("not a readable WAV file: ") + SDL_GetError();
        return nullptr;
    }
    const int frameBytes = SDL_AUDIO_BITSIZE(wav.format) / 8 * wav.channels;
    // Also catches a channel count of zero, which would otherwise divide by zero below.
    if (frameBytes <= 0 || length < static_cast<Uint32>(frameBytes)) {
        SDL_FreeWAV(buffer);
        why = "the WAV file holds no samples";
        return nullptr;
    }
    std::shared_ptr<AudioClip> clip;
    if (wav.format == AUDIO_S16SYS && wav.freq == AudioClip::sampleRate && wav.channels <= 2) {
        // Already what a clip keeps (the game's own effects): a copy, no conversion.
        std::vector<std::int16_t> pcm(length / sizeof(std::int16_t) / wav.channels * wav.channels);
        std::memcpy(pcm.data(), buffer, pcm.size() * sizeof(std::int16_t));
        clip = std::make_shared<AudioClip>(name, std::move(pcm), wav.channels);
    } else {
        clip = decodedClip(name, buffer, static_cast<int>(length), wav.format, wav.channels,
                           wav.freq, why);
    }
    // Both branches have copied the samples by now, so SDL's buffer can go whether or not a clip
    // was made.
    SDL_FreeWAV(buffer);
    return clip;
}

// Takes the bytes: a streamed clip keeps them, a file of megabytes not copied again.
std::shared_ptr<AudioClip> decodeOgg(const std::string& name, std::vector<unsigned char> bytes,
                                     double streamAfter, std::string& why) {
    int code = 0;
    // The decoder reads straight from this vector without copying it, so the bytes must stay put
    // until it is closed.
    stb_vorbis* vorbis =
        stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &code, nullptr);
    if (vorbis == nullptr) {
        why = "not a readable OGG Vorbis stream (decoder error " + std::to_string(code) + ")";
        return nullptr;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(vorbis);
    if (info.channels < 1 || info.channels > 8) {
        stb_vorbis_close(vorbis);
        why = std::to_string(info.channels) + " channels (1 to 8 are supported)";
        return nullptr;
    }
    // Zero when the length cannot be found. Such a file passes both length tests below, is decoded
    // in full, and is held to the limit by the loop instead.
    const unsigned int declared = stb_vorbis_stream_length_in_samples(vorbis);
    const double seconds = static_cast<double>(declared) / info.sample_rate;
    if (seconds > maxSeconds) {
        stb_vorbis_close(vorbis);
        why = "longer than 15 minutes";
        return nullptr;
    }
    // Closed before the bytes are moved into the clip, as the decoder still points at them. The
    // source rate is kept because nothing has been resampled.
    if (declared > 0 && seconds > streamAfter) {
        stb_vorbis_close(vorbis);
        return std::make_shared<AudioClip>(
            name, AudioClip::Encoded{std::move(bytes), declared, static_cast<int>(info.sample_rate),
                                     keptChannels(info.channels)});
    }
    std::vector<float> decoded;
    std::vector<float> chunk(4096 * static_cast<std::size_t>(info.channels));
    // Counted in floats over all channels: at 48000 Hz stereo, 900 * 48000 * 2 = 86,400,000.
    const double limit = maxSeconds * info.sample_rate * info.channels;
    for (;;) {
        const int frames = stb_vorbis_get_samples_float_interleaved(
            vorbis, info.channels, chunk.data(), static_cast<int>(chunk.size()));
        if (frames <= 0) {
            break;
        }
        // The decoder returns frames per channel, not floats, hence the multiplication.
        decoded.insert(decoded.end(), chunk.begin(), chunk.begin() + frames * info.channels);
        if (static_cast<double>(decoded.size()) > limit) {
            stb_vorbis_close(vorbis);
            why = "longer than 15 minutes";
            return nullptr;
        }
    }
    stb_vorbis_close(vorbis);
    if (decoded.empty()) {
        why = "the OGG Vorbis stream holds no sound";
        return nullptr;
    }
    return decodedClip(name, decoded.data(), static_cast<int>(decoded.size() * sizeof(float)),
                       AUDIO_F32SYS, info.channels, static_cast<int>(info.sample_rate), why);
}

// A clip of WAV or OGG bytes, told apart by content; null with the reason otherwise.
std::shared_ptr<AudioClip> clipFromBytes(const std::string& name, std::vector<unsigned char> bytes,
                                         double streamAfter, std::string& why) {
    // In a WAV file a four-byte size sits between the two tags, so WAVE starts at byte 8.
    if (startsWith(bytes, 0, "RIFF") && startsWith(bytes, 8, "WAVE")) {
        return decodeWav(name, bytes, why);
    }
    if (startsWith(bytes, 0, "OggS")) {
        return decodeOgg(name, std::move(bytes), streamAfter, why);
    }
    why = bytes.empty() ? "the file is empty" : "neither a WAV nor an OGG Vorbis file";
    return nullptr;
}

// NaN, which no decoder gives but samples handed in might, becomes silence.
std::int16_t toPcm(float sample) {
    // Clamping lets NaN through, and converting it to an integer is undefined, so it has to be
    // caught first.
    if (std::isnan(sample)) {
        return 0;
    }
    // Rounds half away from zero as lround does, without its library call per sample: a float
    // plus one half is exact in a double, and the conversion cuts toward zero.
    const double scaled = std::clamp(sample, -1.0f, 1.0f) * 32767.0f;
    // A sample of 0.5 scales to 16383.5 and gives 16384; -0.5 gives -16384.
    return static_cast<std::int16_t>(scaled + std::copysign(0.5, scaled));
}

} // namespace

// Expects samples already at the clip's rate. An incomplete last frame is dropped: five stereo
// samples make two frames and four stored values.
AudioClip::AudioClip(std::string name, const std::vector<float>& samples, int channels)
    : name_(std::move(name)), channels_(channels == 1 ? 1 : 2) {
    const auto width = static_cast<std::size_t>(channels_);
    frames_ = samples.size() / width;
    pcm_.resize(frames_ * width);
    std::transform(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(pcm_.size()),
                   pcm_.begin(), toPcm);
}

AudioClip::AudioClip(std::string name, std::vector<std::int16_t> pcm, int channels)
    : name_(std::move(name)), pcm_(std::move(pcm)), channels_(channels == 1 ? 1 : 2) {
    frames_ = pcm_.size() / static_cast<std::size_t>(channels_);
}

// The later members read encoded_, not the moved-from parameter, so encoded_ must be declared
// before them in the class.
AudioClip::AudioClip(std::string name, Encoded encoded)
    : name_(std::move(name)), encoded_(std::move(encoded)), frames_(encoded_.frames),
      rate_(encoded_.rate), channels_(encoded_.channels) {}

// Needs a clip that holds samples, since a streamed one leaves pcm_ empty, and a frame below the
// frame count; neither is checked. In stereo, frame 3 on side 1 is at 3 * 2 + 1 = 7; mono ignores
// the side.
float AudioClip::sample(std::size_t frame, int side) const {
    const std::size_t at = frame * static_cast<std::size_t>(channels_) +
                           (channels_ == 2 ? static_cast<std::size_t>(side) : 0);
    return static_cast<float>(pcm_[at]) / 32767.0f;
}

std::shared_ptr<AudioClip> AudioClip::decode(const std::string& where, const std::string& name,
                                             const std::vector<unsigned char>& bytes,
                                             std::string& error, double streamAfter) {
    std::string why;
    auto clip = clipFromBytes(name, bytes, streamAfter, why);
    if (!clip) {
        error = where + ": cannot decode the sound: " + why;
    }
    return clip;
}

// An empty vector is turned down in convert as holding no sound, before its data pointer is read.
std::shared_ptr<AudioClip> AudioClip::fromSamples(const std::string& name,
                                                  const std::vector<float>& interleaved,
                                                  int sourceChannels, int sourceRate,
                                                  std::string& error) {
    auto clip =
        decodedClip(name, interleaved.data(), static_cast<int>(interleaved.size() * sizeof(float)),
                    AUDIO_F32SYS, sourceChannels, sourceRate, error);
    if (!clip) {
        error = name + ": " + error;
    }
    return clip;
}

// The clip is named after the file without folder or extension, so 'audio/sfx/hit.ogg' becomes
// 'hit'. Unlike decode, this reports failure by throwing DataError.
std::shared_ptr<AudioClip> AudioClip::loadAsset(const AssetPath& path) {
    const std::string text = path.data.folder().read(path.file);
    std::string why;
    auto clip =
        clipFromBytes(std::filesystem::path(path.file).stem().string(),
                      std::vector<unsigned char>(text.begin(), text.end()), streamLongerThan, why);
    if (!clip) {
        throw DataError(path.file, "", "", "cannot decode the sound: " + why);
    }
    return clip;
}

} // namespace bb
