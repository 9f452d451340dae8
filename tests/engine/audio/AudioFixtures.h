/*
 * Supplies the audio tests with sounds and with a world to play them in. The helpers build WAV
 * bytes or clips of a constant level and read fixture files; AudioWorld steps a World and reaches
 * the mixer through the module it added.
 */
#pragma once

#include "engine/audio/Audio.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/World.h"
#include "tests/support/TestData.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace bb::test {

/// The bytes of a PCM WAV file. `samples` are interleaved, -1…1; bits is 8 or 16.
inline std::string wavBytes(int rate, int channels, int bits, const std::vector<float>& samples) {
    std::string out;
    // WAV numbers are little-endian: 0x01020304 goes out as 04 03 02 01.
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
        }
    };
    auto u16 = [&](std::uint16_t v) {
        out.push_back(static_cast<char>(v & 0xff));
        out.push_back(static_cast<char>(v >> 8));
    };
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * (bits / 8));
    out += "RIFF";
    // The RIFF size leaves out the first 8 bytes, so 36 of the 44 header bytes count.
    u32(36 + dataBytes);
    out += "WAVEfmt ";
    u32(16);
    u16(1); // PCM
    u16(static_cast<std::uint16_t>(channels));
    u32(static_cast<std::uint32_t>(rate));
    // Bytes per second, then bytes per frame: 48000 Hz stereo at 16 bits gives 192000 and 4.
    u32(static_cast<std::uint32_t>(rate * channels * bits / 8));
    u16(static_cast<std::uint16_t>(channels * bits / 8));
    u16(static_cast<std::uint16_t>(bits));
    out += "data";
    u32(dataBytes);
    for (float s : samples) {
        if (bits == 8) {
            // 8-bit samples are unsigned around 128, 16-bit ones signed around 0: 0.5 becomes 192
            // here and 16384 below.
            out.push_back(static_cast<char>(static_cast<std::uint8_t>(std::lround(128 + s * 127))));
        } else {
            u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(s * 32767))));
        }
    }
    return out;
}

/// A WAV of a constant level: easy to check after resampling and mixing.
inline std::string constantWav(float seconds, float level = 0.5f, int rate = 48000,
                               int channels = 1, int bits = 16) {
    // Rounded to whole frames: 0.25 s at 22050 Hz is 5512.5, so 5513.
    const auto frames = static_cast<std::size_t>(std::lround(seconds * rate));
    return wavBytes(rate, channels, bits, std::vector<float>(frames * channels, level));
}

/// A clip built straight from samples at the mixer's rate (no files).
inline Asset<AudioClip> constantClip(float seconds, float level = 0.5f,
                                     const std::string& name = "constant") {
    const auto frames = static_cast<std::size_t>(std::lround(seconds * AudioClip::sampleRate));
    return std::make_shared<AudioClip>(name, std::vector<float>(frames * 2, level));
}

inline std::vector<unsigned char> fixtureBytes(const std::string& name) {
    // Found beside this header, not in the working directory. A file that cannot be opened gives
    // an empty vector.
    const auto file = std::filesystem::path(__FILE__).parent_path() / "fixtures" / name;
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline bool logHas(const std::string& part) {
    for (const auto& line : Log::lines()) {
        if (line.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

/// A world over a temporary data folder with a silent audio module.
class AudioWorld : public ::testing::Test {
  protected:
    void SetUp() override {
        registerAudioComponents();
        Log::clear();
        world = std::make_unique<World>(data.root());
        auto module = std::make_unique<AudioModule>(*world, false);
        // Taken before the move empties `module`. The world owns the object afterwards, so `audio`
        // is valid only while `world` lives.
        audio = module.get();
        world->addModule(std::move(module));
    }
    void runFor(float seconds, float frame = frame60) {
        // The margin keeps rounding in the sum from adding a frame. Other lengths round up: 0.3 s
        // in frames of 0.25 runs two.
        for (float t = 0; t < seconds - 1e-6f; t += frame) {
            world->runFrame(frame);
        }
    }
    Mixer& mixer() { return audio->mixer(); }

    // Declared before `world` and so destroyed after it, which keeps the folder there for the
    // world's whole life.
    TestData data;
    std::unique_ptr<World> world;
    AudioModule* audio = nullptr;
};

} // namespace bb::test
