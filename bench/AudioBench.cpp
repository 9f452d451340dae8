#include "engine/audio/Mixer.h"
#include "engine/core/DataFolder.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace bb {
namespace {

// Clips of a few seconds of noise, long enough that voices wrap at different moments.
std::vector<Asset<AudioClip>> benchClips() {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> noise(-0.3f, 0.3f);
    std::vector<Asset<AudioClip>> clips;
    for (int c = 0; c < 8; ++c) {
        std::vector<float> samples(static_cast<std::size_t>(AudioClip::sampleRate) * (2 + c) * 2);
        for (float& s : samples) {
            s = noise(rng);
        }
        clips.push_back(std::make_shared<AudioClip>("noise" + std::to_string(c), samples));
    }
    return clips;
}

// Each iteration mixes one second in 512-frame device buffers, as the audio thread does. The
// real-time cost is the time per iteration; "core_percent" is seconds of mixing per second of
// audio, in percent of one core.
void mixSecondsInDeviceBuffers(benchmark::State& state, Mixer& mixer) {
    constexpr int buffer = 512;
    std::vector<float> out(buffer * 2);
    for (auto _ : state) {
        for (int done = 0; done < Mixer::sampleRate; done += buffer) {
            mixer.flush();
            mixer.render(out.data(), buffer);
            benchmark::DoNotOptimize(out.data());
        }
        mixer.collect();
    }
    state.counters["core_percent"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / 100.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// One second of audio from 32 looping voices, each at its own pitch, group and volume, mixed
// in 512-frame device buffers. The real-time cost is the time per iteration over one second.
void Mix32VoicesOneSecond(benchmark::State& state) {
    const auto clips = benchClips();
    Mixer mixer;
    mixer.setFloat("volMusic", -6);
    mixer.setFloat("volSounds", -3);
    mixer.setListenerVolume(0.9f);
    constexpr int voices = 32;
    for (int i = 0; i < voices; ++i) {
        const VoiceId v = mixer.createVoice();
        mixer.setClip(v, clips[static_cast<std::size_t>(i) % clips.size()]);
        mixer.setPitch(v, 0.55f + 0.047f * static_cast<float>(i)); // 0.55 … 2.0, none exactly 1
        mixer.setVolume(v, 0.3f + 0.02f * static_cast<float>(i));
        mixer.setGroup(v, i % 2 ? AudioGroup::Sounds : AudioGroup::Music);
        mixer.setLoop(v, true);
        mixer.play(v);
    }
    mixSecondsInDeviceBuffers(state, mixer);
    state.counters["voices"] = voices;
}
BENCHMARK(Mix32VoicesOneSecond)->Unit(benchmark::kMillisecond);

// One second of a track change at its worst: the level's two tracks both sounding, each
// decoded as it plays, in 512-frame device buffers. Also counts what the tracks keep in memory.
void StreamTwoTracksOneSecond(benchmark::State& state) {
    GameData data(BLADEBOW_DATA_DIR);
    std::string error;
    Mixer mixer;
    std::size_t kept = 0;
    std::size_t decodedSize = 0;
    for (const char* track : {"audio/music/forest_1.ogg", "audio/music/forest_2.ogg"}) {
        auto clip = data.assets().load<AudioClip>(track, error);
        if (!clip) {
            state.SkipWithError(error.c_str());
            return;
        }
        kept += clip->memoryBytes();
        decodedSize += clip->frames() * 2 * sizeof(std::int16_t) * AudioClip::sampleRate /
                       static_cast<std::size_t>(clip->rate());
        const VoiceId v = mixer.createVoice();
        mixer.setClip(v, clip);
        mixer.setGroup(v, AudioGroup::Music);
        mixer.setLoop(v, true);
        mixer.setVolume(v, 0.5f);
        mixer.play(v);
    }
    mixSecondsInDeviceBuffers(state, mixer);
    state.counters["kept_MiB"] = static_cast<double>(kept) / (1 << 20);
    // The same two tracks as 16-bit stereo samples at the mixer's rate.
    state.counters["decoded_MiB"] = static_cast<double>(decodedSize) / (1 << 20);
}
BENCHMARK(StreamTwoTracksOneSecond)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace bb
