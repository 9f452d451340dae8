/*
 * Drives the mixer directly, without a world or a device. A test creates a voice, gives it a clip
 * and settings, plays it and advances it with step, passing a buffer to hear the result or null to
 * move time silently. Expected times follow from frame counts at 48 kHz and the pitch, not from a
 * clock. Two tests use flush, render and collect separately: one slips a restart in between, the
 * other renders on a second thread while the game side keeps changing voices.
 */
#include "AudioFixtures.h"

#include <atomic>
#include <thread>

namespace bb::test {
namespace {

constexpr int chunk = 480; // 10 ms

// Renders until the voice stops (or the limit); returns the seconds it played.
double playedSeconds(Mixer& mixer, VoiceId voice, bool audible, double limit = 10) {
    std::vector<float> out(chunk * 2);
    int frames = 0;
    while (mixer.isPlaying(voice) && frames < limit * Mixer::sampleRate) {
        mixer.step(audible ? out.data() : nullptr, chunk);
        // Time is counted in whole buffers, so the result is rounded up to the next 10 ms. Callers
        // allow 0.011 s for this.
        frames += chunk;
    }
    return static_cast<double>(frames) / Mixer::sampleRate;
}

TEST(MixerLevels, DecibelsToGain) {
    const struct {
        float db;
        float gain;
    } rows[] = {{0, 1.0f},   {-6, 0.501f}, {-20, 0.1f}, {-40, 0.01f},
                {-80, 0.0f}, {-100, 0.0f}, {6, 1.995f}, {-79.9f, 1.0116e-4f}};
    for (const auto& r : rows) {
        // Gain is 10^(dB/20), so -20 gives 0.1. The tolerance shrinks with the gain to 1e-7, which
        // forces -80 and below to silence while -79.9 still has to give about 1e-4.
        EXPECT_NEAR(Mixer::decibelsToGain(r.db), r.gain, r.gain * 0.002f + 1e-7f) << r.db << " dB";
    }
}

TEST(MixerLevels, ExposedParametersByName) {
    Log::clear();
    Mixer mixer;
    // Starts at 1 so that reading 0 back shows that getFloat has written the value.
    float db = 1;
    ASSERT_TRUE(mixer.getFloat("volMusic", db));
    EXPECT_EQ(db, 0.0f) << "full level until set";
    EXPECT_TRUE(mixer.setFloat("volMusic", -12.5f));
    EXPECT_TRUE(mixer.setFloat("volSounds", -80));
    ASSERT_TRUE(mixer.getFloat("volMusic", db));
    EXPECT_EQ(db, -12.5f);
    ASSERT_TRUE(mixer.getFloat("volSounds", db));
    EXPECT_EQ(db, -80.0f);
    EXPECT_EQ(mixer.groupGain(AudioGroup::Sounds), 0.0f);
    EXPECT_NEAR(mixer.groupGain(AudioGroup::Music), 0.2371f, 1e-4f);

    EXPECT_FALSE(mixer.setFloat("volume", -3));
    EXPECT_FALSE(mixer.getFloat("volume", db));
    EXPECT_TRUE(logHas("audio mixer: no exposed parameter 'volume'"));
}

struct GainCase {
    const char* label;
    AudioGroup group;
    float volume;
    float musicDb;
    float soundsDb;
    float listener;
    float expected; // output of a 0.5 level clip
};

class MixerGain : public ::testing::TestWithParam<GainCase> {};

TEST_P(MixerGain, SourceGroupAndListenerMultiply) {
    const GainCase c = GetParam();
    Mixer mixer;
    mixer.setFloat("volMusic", c.musicDb);
    mixer.setFloat("volSounds", c.soundsDb);
    mixer.setListenerVolume(c.listener);
    const VoiceId voice = mixer.createVoice();
    mixer.setClip(voice, constantClip(1.0f, 0.5f));
    mixer.setGroup(voice, c.group);
    mixer.setVolume(voice, c.volume);
    mixer.play(voice);
    std::vector<float> out(chunk * 2);
    mixer.step(out.data(), chunk);
    // Index 0 is the first left sample, 2 * chunk - 1 the last right one. A new voice starts at
    // its full level, with no ramp up from silence.
    EXPECT_NEAR(out[0], c.expected, 1e-3f);
    EXPECT_NEAR(out[2 * chunk - 1], c.expected, 1e-3f);
    ASSERT_EQ(mixer.voices().size(), 1u);
    // The reported gain leaves out the clip's own level of 0.5, so that is divided out and the
    // tolerance doubles with it.
    EXPECT_NEAR(mixer.voices()[0].gain, c.expected / 0.5f, 2e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Routes, MixerGain,
    ::testing::Values(GainCase{"masterFull", AudioGroup::Master, 1, -80, -80, 1, 0.5f},
                      GainCase{"musicMinus6", AudioGroup::Music, 1, -6, 0, 1, 0.2506f},
                      GainCase{"soundsMinus20", AudioGroup::Sounds, 1, 0, -20, 1, 0.05f},
                      GainCase{"soundsSilent", AudioGroup::Sounds, 1, 0, -80, 1, 0.0f},
                      GainCase{"volumeTimesGroup", AudioGroup::Music, 0.5f, -6, 0, 1, 0.1253f},
                      GainCase{"listenerHalf", AudioGroup::Sounds, 0.8f, 0, -6, 0.5f, 0.1002f},
                      GainCase{"listenerOff", AudioGroup::Master, 1, 0, 0, 0, 0.0f},
                      GainCase{"otherGroupUntouched", AudioGroup::Music, 1, 0, -80, 1, 0.5f}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(MixerGain, LevelChangesRampAcrossOneBufferAndVoicesSum) {
    Mixer mixer;
    const VoiceId a = mixer.createVoice();
    const VoiceId b = mixer.createVoice();
    mixer.setClip(a, constantClip(1.0f, 0.4f));
    mixer.setClip(b, constantClip(1.0f, 0.4f));
    mixer.play(a);
    mixer.play(b);
    std::vector<float> out(chunk * 2);
    mixer.step(out.data(), chunk);
    EXPECT_NEAR(out[100], 0.8f, 1e-4f);
    mixer.setVolume(a, 0.0f);
    mixer.step(out.data(), chunk);
    // The sum falls from 0.4 + 0.4 to 0 + 0.4 over the 480 frames. A sudden jump at the buffer's
    // edge would be heard as a click.
    EXPECT_NEAR(out[0], 0.8f, 0.01f) << "ramp starts at the old level";
    EXPECT_NEAR(out[2 * chunk - 2], 0.4f, 0.01f) << "and ends at the new one";
    mixer.setVolume(a, 1.0f);
    mixer.setVolume(b, 1.0f);
    const VoiceId c = mixer.createVoice();
    mixer.setClip(c, constantClip(1.0f, 0.9f));
    mixer.play(c);
    // The first step uses up the ramp that brings a back to full level. In the second the levels
    // are steady at 0.4 + 0.4 + 0.9 = 1.7.
    mixer.step(out.data(), chunk);
    mixer.step(out.data(), chunk);
    EXPECT_EQ(out[10], 1.0f) << "the sum is clipped, not wrapped";
}

struct PitchCase {
    float pitch;
    bool audible;
};

class MixerPitch : public ::testing::TestWithParam<PitchCase> {};

TEST_P(MixerPitch, PlaybackRateSetsHowLongAClipLasts) {
    const auto [pitch, audible] = GetParam();
    Mixer mixer;
    const VoiceId voice = mixer.createVoice();
    mixer.setClip(voice, constantClip(0.5f));
    mixer.setPitch(voice, pitch);
    mixer.play(voice);
    EXPECT_NEAR(playedSeconds(mixer, voice, audible), 0.5 / pitch, 0.011);
    EXPECT_EQ(mixer.time(voice), 0.0) << "an ended clip is back at its start";
}

// The rows with false run without a buffer and have to last as long as audible ones, since game
// timing must not depend on whether sound is mixed.
INSTANTIATE_TEST_SUITE_P(Rates, MixerPitch,
                         ::testing::Values(PitchCase{0.5f, true}, PitchCase{1, true},
                                           PitchCase{2, true}, PitchCase{1.37f, true},
                                           PitchCase{0.5f, false}, PitchCase{2, false}));

TEST(MixerPitch, ResamplesWithLinearInterpolation) {
    // Left rises by 1/1000 per frame, right falls: the output at pitch p, frame k, is the clip
    // read at k·p, between its samples.
    std::vector<float> samples;
    for (int i = 0; i < 1000; ++i) {
        samples.push_back(static_cast<float>(i) / 1000.0f);
        samples.push_back(-static_cast<float>(i) / 1000.0f);
    }
    Mixer mixer;
    const VoiceId voice = mixer.createVoice();
    mixer.setClip(voice, std::make_shared<AudioClip>("ramp", samples));
    mixer.setPitch(voice, 0.75f);
    mixer.play(voice);
    std::vector<float> out(400 * 2);
    mixer.step(out.data(), 400);
    // Clips hold 16-bit samples: half a step of 1/32767 is the rounding allowed.
    constexpr float step16 = 0.5f / 32767;
    // Frame 101 reads the clip at 75.75, three quarters of the way from 0.075 to 0.076, which is
    // 0.07575 on the left.
    for (int k : {0, 1, 2, 3, 101, 399}) {
        EXPECT_NEAR(out[2 * k], k * 0.75f / 1000.0f, step16) << "frame " << k;
        EXPECT_NEAR(out[2 * k + 1], -k * 0.75f / 1000.0f, step16) << "frame " << k;
    }
    EXPECT_NEAR(mixer.time(voice), 400 * 0.75 / 48000, 1e-9);
}

TEST(MixerPlayback, LoopKeepsPlayingAndWraps) {
    Mixer mixer;
    const VoiceId voice = mixer.createVoice();
    mixer.setClip(voice, constantClip(0.1f));
    mixer.setLoop(voice, true);
    // One pass takes 4800 / 1.5 = 3200 output frames, which is not a multiple of 480, so the wrap
    // falls inside a buffer and the head has to carry the remainder over.
    mixer.setPitch(voice, 1.5f);
    mixer.play(voice);
    std::vector<float> out(chunk * 2);
    for (int i = 0; i < 100; ++i) { // 1 s: fifteen times through
        // Silent and audible steps alternate on one play head. The last index, 99, is odd, so out
        // holds an audible buffer when it is checked after the loop.
        mixer.step(i % 2 ? out.data() : nullptr, chunk);
        ASSERT_TRUE(mixer.isPlaying(voice)) << "after " << i << " chunks";
    }
    EXPECT_GE(mixer.time(voice), 0.0);
    EXPECT_LT(mixer.time(voice), 0.1);
    EXPECT_NEAR(out[7], 0.5f, 1e-4f);
    // Clearing the loop lets the current pass finish, which takes 0.1 / 1.5 = 0.067 s at most.
    mixer.setLoop(voice, false);
    EXPECT_LE(playedSeconds(mixer, voice, true), 0.1 / 1.5 + 0.011);
}

TEST(MixerPlayback, PauseHoldsThePlayHeadStopRewinds) {
    Mixer mixer;
    const VoiceId voice = mixer.createVoice();
    mixer.setClip(voice, constantClip(1.0f));
    std::vector<float> out(chunk * 2);

    mixer.unpause(voice);
    mixer.step(out.data(), chunk);
    EXPECT_FALSE(mixer.isPlaying(voice)) << "unpause does not start a stopped voice";

    mixer.play(voice);
    for (int i = 0; i < 20; ++i) {
        mixer.step(out.data(), chunk);
    }
    EXPECT_NEAR(mixer.time(voice), 0.2, 1e-6);
    mixer.pause(voice);
    EXPECT_FALSE(mixer.isPlaying(voice));
    EXPECT_EQ(mixer.state(voice), Mixer::State::Paused);
    for (int i = 0; i < 20; ++i) {
        mixer.step(out.data(), chunk);
    }
    // Before the pause this buffer held 0.5, so the zero shows that step overwrites it even when
    // there is nothing to mix.
    EXPECT_EQ(out[0], 0.0f) << "a paused voice is silent";
    EXPECT_NEAR(mixer.time(voice), 0.2, 1e-6);
    mixer.unpause(voice);
    mixer.step(out.data(), chunk);
    EXPECT_TRUE(mixer.isPlaying(voice));
    EXPECT_NEAR(mixer.time(voice), 0.21, 1e-6);
    EXPECT_NEAR(out[0], 0.5f, 1e-4f);

    mixer.stop(voice);
    EXPECT_FALSE(mixer.isPlaying(voice));
    EXPECT_EQ(mixer.time(voice), 0.0);
    mixer.step(out.data(), chunk);
    EXPECT_EQ(out[0], 0.0f);
    // A stopped voice leaves this list but still exists, and the play that follows uses the same
    // id.
    EXPECT_TRUE(mixer.voices().empty());

    mixer.play(voice, 0.9);
    EXPECT_NEAR(playedSeconds(mixer, voice, true), 0.1, 0.011) << "play from a time";
}

TEST(MixerPlayback, AReportMixedBeforeARestartIsNotTakenForTheNewPlay) {
    Mixer mixer;
    const VoiceId voice = mixer.createVoice();
    mixer.setClip(voice, constantClip(1.0f));
    mixer.play(voice);
    mixer.step(nullptr, 24000);
    ASSERT_NEAR(mixer.time(voice), 0.5, 1e-6);
    // As with a device: the audio thread mixes, then the game restarts before collecting.
    mixer.flush();
    mixer.render(nullptr, 24000); // the old play reaches its end here
    // The restart has not been flushed, so the report waiting to be collected still tells of the
    // old play reaching its end. Accepting it would stop the new play.
    mixer.play(voice);
    mixer.collect();
    EXPECT_TRUE(mixer.isPlaying(voice));
    EXPECT_EQ(mixer.time(voice), 0.0);
    mixer.step(nullptr, 4800);
    EXPECT_NEAR(mixer.time(voice), 0.1, 1e-6);
}

TEST(MixerVoices, OneShotsReleaseThemselvesAndReleasedIdsGoStale) {
    Mixer mixer;
    const VoiceId keep = mixer.createVoice();
    const VoiceId shot = mixer.createVoice(true);
    mixer.setClip(shot, constantClip(0.05f));
    mixer.play(shot);
    // keep has never been played, so it is counted here but not listed by voices().
    EXPECT_EQ(mixer.voiceCount(), 2u);
    ASSERT_EQ(mixer.voices().size(), 1u);
    EXPECT_TRUE(mixer.voices()[0].oneShot);
    mixer.step(nullptr, 4800);
    EXPECT_FALSE(mixer.valid(shot));
    EXPECT_EQ(mixer.voiceCount(), 1u);

    mixer.releaseVoice(keep);
    EXPECT_FALSE(mixer.valid(keep));
    const VoiceId reused = mixer.createVoice();
    // Slots alone cannot tell keep and reused apart. The generation in the id is what lets the
    // mixer ignore the two stale calls below.
    EXPECT_EQ(reused.slot, keep.slot) << "the freed slot is reused, under a new generation";
    mixer.setClip(reused, constantClip(1.0f));
    mixer.play(reused);
    mixer.play(keep); // stale: must not touch the new voice
    mixer.stop(keep);
    EXPECT_TRUE(mixer.isPlaying(reused));
}

TEST(MixerVoices, BadNumbersAreClampedNotPropagated) {
    Mixer mixer;
    const VoiceId voice = mixer.createVoice();
    mixer.setClip(voice, constantClip(1.0f));
    // NaN fails every ordering comparison, so a plain min/max clamp can let it through, and one
    // such voice would spoil the whole sum. It has to become 0.
    mixer.setVolume(voice, std::nanf(""));
    mixer.setPitch(voice, -3);
    mixer.setListenerVolume(7);
    mixer.play(voice);
    std::vector<float> out(chunk * 2);
    mixer.step(out.data(), chunk);
    ASSERT_EQ(mixer.voices().size(), 1u);
    EXPECT_EQ(mixer.voices()[0].volume, 0.0f);
    EXPECT_EQ(mixer.voices()[0].pitch, Mixer::minPitch);
    EXPECT_EQ(mixer.listenerVolume(), 1.0f);
    EXPECT_EQ(out[0], 0.0f);
}

TEST(MixerThreads, GameThreadChangesVoicesWhileAnotherThreadRenders) {
    Mixer mixer;
    // Both threads touch these two flags, hence the atomics. The test puts no lock around the
    // mixer, so its calls have to guard shared state themselves.
    std::atomic<bool> done{false};
    std::atomic<long> rendered{0};
    std::thread audio([&] {
        std::vector<float> out(256 * 2);
        while (!done.load()) {
            mixer.render(out.data(), 256);
            rendered.fetch_add(1);
        }
    });
    // At pitch 1 this is 960 frames, under four renders of 256, so voices keep ending while the
    // game side is changing them.
    const auto clip = constantClip(0.02f);
    std::vector<VoiceId> voices;
    for (int round = 0; round < 2000; ++round) {
        // A voice is added whenever there are fewer than 40, so the list is not empty when its
        // size is used as a divisor below.
        if (voices.size() < 40) {
            // Every third round asks for a one-shot, which can release itself. The list then still
            // holds its stale id, and the calls below have to tolerate it.
            voices.push_back(mixer.createVoice(round % 3 == 0));
            mixer.setClip(voices.back(), clip);
            mixer.setPitch(voices.back(), 0.5f + static_cast<float>(round % 7) * 0.25f);
            mixer.play(voices.back());
        }
        const VoiceId v = voices[static_cast<std::size_t>(round) % voices.size()];
        switch (round % 4) {
        case 0:
            mixer.pause(v);
            break;
        case 1:
            mixer.unpause(v);
            break;
        case 2:
            mixer.setVolume(v, 0.5f);
            break;
        default:
            mixer.releaseVoice(v);
            std::erase(voices, v);
            break;
        }
        mixer.flush();
        mixer.collect();
    }
    // The rounds may be over before the audio thread has really started, so wait for ten renders
    // before telling it to end.
    while (rendered.load() < 10) {
        std::this_thread::yield();
    }
    done = true;
    // The thread holds references to locals of this test, so it has to finish before they go. The
    // collect after it takes in what the last renders reported.
    audio.join();
    mixer.collect();
    for (const auto& info : mixer.voices()) {
        EXPECT_TRUE(mixer.valid(info.id));
    }
}

} // namespace
} // namespace bb::test
