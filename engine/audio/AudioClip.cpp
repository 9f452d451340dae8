#include "engine/audio/AudioClip.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace bb {

namespace {

// Longer than any track the game ships; stops a damaged header from eating memory.
constexpr double maxSeconds = 15 * 60;

bool startsWith(const std::vector<unsigned char>& bytes, std::size_t at, const char* magic) {
    const std::size_t n = std::strlen(magic);
    return bytes.size() >= at + n && std::memcmp(bytes.data() + at, magic, n) == 0;
}

// Pushes samples through one SDL stream. SDL's resampler keeps back the last few frames
// even on flush, so resampling feeds silence after the sound and trims to the exact length.
bool runStream(SDL_AudioStream* stream, const void* data, int byteCount, int padFrames,
               std::size_t wantFrames, std::vector<float>& out) {
    bool ok = SDL_AudioStreamPut(stream, data, byteCount) == 0;
    if (ok && padFrames > 0) {
        const std::vector<float> silence(static_cast<std::size_t>(padFrames) * 2, 0.0f);
        ok = SDL_AudioStreamPut(stream, silence.data(),
                                static_cast<int>(silence.size() * sizeof(float))) == 0;
    }
    ok = ok && SDL_AudioStreamFlush(stream) == 0;
    if (ok) {
        const int available = SDL_AudioStreamAvailable(stream);
        out.resize(static_cast<std::size_t>(available) / sizeof(float));
        const int got = SDL_AudioStreamGet(stream, out.data(), available);
        ok = got >= 0;
        if (ok) {
            out.resize(std::min(static_cast<std::size_t>(got) / sizeof(float) / 2, wantFrames) * 2);
        }
    }
    SDL_FreeAudioStream(stream);
    return ok;
}

// SDL does the conversion: first format and channels at the file's rate, then the rate.
bool convert(const void* data, int byteCount, SDL_AudioFormat format, int sourceChannels,
             int sourceRate, std::vector<float>& out, std::string& error) {
    if (sourceChannels < 1 || sourceChannels > 8) {
        error = std::to_string(sourceChannels) + " channels (1 to 8 are supported)";
        return false;
    }
    if (sourceRate < 1000 || sourceRate > 384000) {
        error = "sample rate " + std::to_string(sourceRate) + " Hz is out of range";
        return false;
    }
    const int frameBytes = SDL_AUDIO_BITSIZE(format) / 8 * sourceChannels;
    const std::size_t sourceFrames = static_cast<std::size_t>(byteCount / frameBytes);
    if (sourceFrames == 0) {
        error = "holds no sound";
        return false;
    }
    if (static_cast<double>(sourceFrames) / sourceRate > maxSeconds) {
        error = "longer than 15 minutes";
        return false;
    }
    std::vector<float> stereo;
    SDL_AudioStream* first = SDL_NewAudioStream(format, static_cast<Uint8>(sourceChannels),
                                                sourceRate, AUDIO_F32SYS, 2, sourceRate);
    if (first == nullptr || !runStream(first, data, byteCount, 0, sourceFrames, stereo)) {
        error = std::string("cannot convert: ") + SDL_GetError();
        return false;
    }
    if (sourceRate == AudioClip::sampleRate) {
        out = std::move(stereo);
    } else {
        const auto wantFrames = static_cast<std::size_t>(std::llround(
            static_cast<double>(stereo.size() / 2) * AudioClip::sampleRate / sourceRate));
        SDL_AudioStream* second =
            SDL_NewAudioStream(AUDIO_F32SYS, 2, sourceRate, AUDIO_F32SYS, 2, AudioClip::sampleRate);
        if (second == nullptr ||
            !runStream(second, stereo.data(), static_cast<int>(stereo.size() * sizeof(float)),
                       sourceRate / 20, wantFrames, out)) {
            error = std::string("cannot resample: ") + SDL_GetError();
            return false;
        }
    }
    if (out.empty()) {
        error = "holds no sound";
        return false;
    }
    return true;
}

bool decodeWav(const std::vector<unsigned char>& bytes, std::vector<float>& out,
               std::string& error) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_AudioSpec wav{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (rw == nullptr || SDL_LoadWAV_RW(rw, 1, &wav, &buffer, &length) == nullptr) {
        error = std::string("not a readable WAV file: ") + SDL_GetError();
        return false;
    }
    const int frameBytes = SDL_AUDIO_BITSIZE(wav.format) / 8 * wav.channels;
    if (frameBytes <= 0 || length < static_cast<Uint32>(frameBytes)) {
        SDL_FreeWAV(buffer);
        error = "the WAV file holds no samples";
        return false;
    }
    const bool ok =
        convert(buffer, static_cast<int>(length), wav.format, wav.channels, wav.freq, out, error);
    SDL_FreeWAV(buffer);
    return ok;
}

bool decodeOgg(const std::vector<unsigned char>& bytes, std::vector<float>& out,
               std::string& error) {
    int code = 0;
    stb_vorbis* vorbis =
        stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &code, nullptr);
    if (vorbis == nullptr) {
        error = "not a readable OGG Vorbis stream (decoder error " + std::to_string(code) + ")";
        return false;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(vorbis);
    if (info.channels < 1 || info.channels > 8) {
        stb_vorbis_close(vorbis);
        error = std::to_string(info.channels) + " channels (1 to 8 are supported)";
        return false;
    }
    std::vector<float> decoded;
    std::vector<float> chunk(4096 * static_cast<std::size_t>(info.channels));
    const double limit = maxSeconds * info.sample_rate * info.channels;
    for (;;) {
        const int frames = stb_vorbis_get_samples_float_interleaved(
            vorbis, info.channels, chunk.data(), static_cast<int>(chunk.size()));
        if (frames <= 0) {
            break;
        }
        decoded.insert(decoded.end(), chunk.begin(), chunk.begin() + frames * info.channels);
        if (static_cast<double>(decoded.size()) > limit) {
            stb_vorbis_close(vorbis);
            error = "longer than 15 minutes";
            return false;
        }
    }
    stb_vorbis_close(vorbis);
    if (decoded.empty()) {
        error = "the OGG Vorbis stream holds no sound";
        return false;
    }
    return convert(decoded.data(), static_cast<int>(decoded.size() * sizeof(float)), AUDIO_F32SYS,
                   info.channels, static_cast<int>(info.sample_rate), out, error);
}

} // namespace

AudioClip::AudioClip(std::string name, std::vector<float> samples)
    : name_(std::move(name)), samples_(std::move(samples)) {
    samples_.resize(samples_.size() / channels * channels);
}

namespace {

// The samples of WAV or OGG bytes, told apart by content; false with the reason otherwise.
bool decodeBytes(const std::vector<unsigned char>& bytes, std::vector<float>& samples,
                 std::string& why) {
    if (startsWith(bytes, 0, "RIFF") && startsWith(bytes, 8, "WAVE")) {
        return decodeWav(bytes, samples, why);
    }
    if (startsWith(bytes, 0, "OggS")) {
        return decodeOgg(bytes, samples, why);
    }
    why = bytes.empty() ? "the file is empty" : "neither a WAV nor an OGG Vorbis file";
    return false;
}

} // namespace

std::shared_ptr<AudioClip> AudioClip::decode(const std::string& where, const std::string& name,
                                             const std::vector<unsigned char>& bytes,
                                             std::string& error) {
    std::vector<float> samples;
    std::string why;
    if (!decodeBytes(bytes, samples, why)) {
        error = where + ": cannot decode the sound: " + why;
        return nullptr;
    }
    return std::make_shared<AudioClip>(name, std::move(samples));
}

std::shared_ptr<AudioClip> AudioClip::fromSamples(const std::string& name,
                                                  const std::vector<float>& interleaved,
                                                  int sourceChannels, int sourceRate,
                                                  std::string& error) {
    std::vector<float> samples;
    if (sourceChannels == channels && sourceRate == sampleRate && !interleaved.empty()) {
        samples = interleaved;
    } else if (!convert(interleaved.data(), static_cast<int>(interleaved.size() * sizeof(float)),
                        AUDIO_F32SYS, sourceChannels, sourceRate, samples, error)) {
        error = name + ": " + error;
        return nullptr;
    }
    return std::make_shared<AudioClip>(name, std::move(samples));
}

std::shared_ptr<AudioClip> AudioClip::loadAsset(const AssetPath& path) {
    const std::string text = path.data.folder().read(path.file);
    const std::vector<unsigned char> bytes(text.begin(), text.end());
    std::vector<float> samples;
    std::string why;
    if (!decodeBytes(bytes, samples, why)) {
        throw DataError(path.file, "", "", "cannot decode the sound: " + why);
    }
    return std::make_shared<AudioClip>(std::filesystem::path(path.file).stem().string(),
                                       std::move(samples));
}

} // namespace bb
