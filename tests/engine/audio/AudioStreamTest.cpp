/*
 * Compares Ogg clips decoded piece by piece during playback with the same files decoded whole,
 * first at the stream and then through the mixer. wholeDecode calls stb_vorbis directly and
 * supplies the reference samples; readThrough and render collect the streamed side in the same
 * interleaved stereo layout, so samples can be compared one to one. Other tests count open streams
 * through AudioStream::alive(). The last one plays a fixed script of voice changes twice, once by
 * flush, render and collect and once by a silent step, and expects the same visible state after
 * each round.
 */
#include "engine/audio/AudioStream.h"

#include "AudioFixtures.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <stb_vorbis.h>

namespace bb::test {
namespace {

// The lambda that names the StreamedDecode tests compares these pointers, not their text, so the
// parameter list has to use the constants themselves and not repeated literals.
constexpr const char* stereoTones = "tones_440_660hz_stereo_48k.ogg";
constexpr const char* monoTone = "tone_440hz_half_second.ogg";

// The whole file decoded in one go, as stereo: what a stream must reproduce.
std::vector<float> wholeDecode(const std::vector<unsigned char>& bytes) {
    int error = 0;
    // stb_vorbis reads from the caller's memory without copying it, so bytes has to stay alive
    // until the close.
    stb_vorbis* v =
        stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &error, nullptr);
    EXPECT_NE(v, nullptr);
    const int channels = stb_vorbis_get_info(v).channels;
    std::vector<float> out;
    std::vector<float> chunk(4096);
    for (;;) {
        // The last argument counts floats over all channels, while the result counts frames: 4096
        // floats hold 2048 stereo frames or 4096 mono ones.
        const int n = stb_vorbis_get_samples_float_interleaved(v, channels, chunk.data(),
                                                               static_cast<int>(chunk.size()));
        if (n <= 0) {
            break;
        }
        for (int i = 0; i < n; ++i) {
            // First and last channel become left and right. Stereo frame 3 reads chunk[6] and
            // chunk[7], mono frame 3 reads chunk[3] twice.
            out.push_back(chunk[static_cast<std::size_t>(i * channels)]);
            out.push_back(chunk[static_cast<std::size_t>(i * channels + channels - 1)]);
        }
    }
    stb_vorbis_close(v);
    return out;
}

// The final 0 is the length in seconds up to which decode unpacks a clip, so both fixtures come
// back streamed. A failure is recorded here and the null is passed on, which is why callers assert
// the result before using it.
std::shared_ptr<AudioClip> streamedClip(const char* fixture) {
    std::string error;
    auto clip = AudioClip::decode(fixture, "track", fixtureBytes(fixture), error, 0);
    EXPECT_TRUE(clip) << error;
    EXPECT_TRUE(clip && clip->streamed());
    return clip;
}

// Reads frames [from, to) through the stream in pieces of `piece`.
std::vector<float> readThrough(AudioStream& stream, std::size_t from, std::size_t to, int piece) {
    std::vector<float> out((to - from) * 2);
    for (std::size_t at = from; at < to;) {
        const int want = static_cast<int>(std::min<std::size_t>(piece, to - at));
        // A read may deliver fewer frames than asked for. Position and output offset both move by
        // what came, so a short read leaves no gap.
        const int got = stream.read(at, want, out.data() + 2 * (at - from));
        EXPECT_GT(got, 0) << "at " << at;
        // A read that keeps returning 0 would otherwise leave the position where it is and loop
        // forever.
        if (got <= 0) {
            break;
        }
        at += static_cast<std::size_t>(got);
    }
    return out;
}

class StreamedDecode : public ::testing::TestWithParam<const char*> {};

// All reads go through one stream, so each starts from the state the previous one left. Their
// order is part of the test: samples left over from before a jump would show up as a difference.
TEST_P(StreamedDecode, EqualsTheWholeDecodeInPiecesAfterSeeksAndFromTheTopAgain) {
    const auto clip = streamedClip(GetParam());
    ASSERT_TRUE(clip);
    const std::vector<float> whole = wholeDecode(fixtureBytes(GetParam()));
    ASSERT_EQ(clip->frames() * 2, whole.size()) << "the headers' length is the decoded length";
    auto stream = AudioStream::open(clip);
    ASSERT_TRUE(stream);
    const std::size_t n = clip->frames();
    auto slice = [&](std::size_t from, std::size_t to) {
        return std::vector<float>(whole.begin() + static_cast<std::ptrdiff_t>(2 * from),
                                  whole.begin() + static_cast<std::ptrdiff_t>(2 * to));
    };
    // Pieces that do not divide the stream's chunks, as a mixer buffer at a pitch would.
    EXPECT_EQ(readThrough(*stream, 0, n, 333), whole);
    // A read that starts one frame back, as interpolation does.
    EXPECT_EQ(readThrough(*stream, n - 1, n, 7), slice(n - 1, n));
    // The loop's wrap, then a jump back into the middle and one forward.
    EXPECT_EQ(readThrough(*stream, 0, 5000, 512), slice(0, 5000));
    EXPECT_EQ(readThrough(*stream, 1234, 4000, 100), slice(1234, 4000));
    EXPECT_EQ(readThrough(*stream, n - 3000, n, 1000), slice(n - 3000, n));
    EXPECT_EQ(stream->read(n, 10, std::vector<float>(20).data()), 0) << "nothing past the end";
}

INSTANTIATE_TEST_SUITE_P(Files, StreamedDecode, ::testing::Values(stereoTones, monoTone),
                         [](const auto& info) {
                             return std::string(info.param == stereoTones ? "stereo48k"
                                                                          : "mono44k");
                         });

TEST(StreamedClip, LongOggStaysEncodedShortOneIsDecoded) {
    const auto bytes = fixtureBytes(stereoTones); // 0.6 s
    std::string error;
    auto streamed = AudioClip::decode("a.ogg", "a", bytes, error, 0.5);
    auto decoded = AudioClip::decode("a.ogg", "a", bytes, error, 1.0);
    ASSERT_TRUE(streamed && decoded) << error;
    EXPECT_TRUE(streamed->streamed());
    EXPECT_FALSE(decoded->streamed());
    EXPECT_EQ(streamed->memoryBytes(), bytes.size()) << "a streamed clip costs its file";
    EXPECT_EQ(streamed->frames(), decoded->frames());
    EXPECT_NEAR(streamed->length(), 0.6f, 0.001f);
    EXPECT_GT(decoded->memoryBytes(), 10 * bytes.size());
}

// Renders `seconds` of one voice, audibly, in buffers of `chunk` frames.
std::vector<float> render(Mixer& mixer, double seconds, int chunk) {
    std::vector<float> out;
    std::vector<float> buffer(static_cast<std::size_t>(chunk) * 2);
    const auto total = static_cast<std::size_t>(seconds * Mixer::sampleRate);
    // Whole buffers are rendered, so the mixer can run past the requested time by less than one
    // buffer. The surplus is cut from the result, but the play head keeps it.
    while (out.size() < 2 * total) {
        mixer.step(buffer.data(), chunk);
        out.insert(out.end(), buffer.begin(), buffer.end());
    }
    out.resize(2 * total);
    return out;
}

TEST(StreamedMix, ALoopingTrackPlaysItsDecodedSamplesAcrossTheWrapAsTheDecodedFormDoes) {
    const auto bytes = fixtureBytes(stereoTones);
    const std::vector<float> whole = wholeDecode(bytes);
    std::string error;
    Asset<AudioClip> streamed = AudioClip::decode("t.ogg", "t", bytes, error, 0);
    Asset<AudioClip> decoded = AudioClip::decode("t.ogg", "t", bytes, error, 100);
    ASSERT_TRUE(streamed && decoded) << error;
    const std::size_t n = streamed->frames();
    std::vector<std::vector<float>> heard;
    for (const auto& clip : {streamed, decoded}) {
        Mixer mixer;
        // Volume, pitch and group levels stay at their defaults and the file has the mixer's own
        // 48 kHz, so neither gain nor resampling may alter a sample. Exact comparison depends on
        // that.
        const VoiceId voice = mixer.createVoice();
        mixer.setClip(voice, clip);
        mixer.setLoop(voice, true);
        mixer.play(voice);
        // One pass is 28,800 frames, or 57.6 buffers of 500, so the wrap falls inside a buffer and
        // not between two.
        heard.push_back(render(mixer, 1.5, 500)); // two and a half times round
    }
    std::size_t streamOff = 0;
    float worstDecoded = 0;
    for (std::size_t f = 0; f < heard[0].size() / 2; ++f) {
        for (int side = 0; side < 2; ++side) {
            const float expected = whole[2 * (f % n) + static_cast<std::size_t>(side)];
            streamOff += heard[0][2 * f + static_cast<std::size_t>(side)] != expected ? 1 : 0;
            worstDecoded =
                std::max(worstDecoded,
                         std::abs(heard[1][2 * f + static_cast<std::size_t>(side)] - expected));
        }
    }
    EXPECT_EQ(streamOff, 0u) << "the stream plays the file's own samples, the wrap included";
    EXPECT_LT(worstDecoded, 2.0f / 32767) << "16-bit samples are within one step of the file";
}

TEST(StreamedMix, KeepsTimeAtTheFilesRateAndEndsWithTheTrack) {
    Asset<AudioClip> clip = streamedClip(monoTone); // 0.5 s at 44.1 kHz
    ASSERT_TRUE(clip);
    Mixer mixer;
    const VoiceId voice = mixer.createVoice();
    mixer.setClip(voice, clip);
    mixer.play(voice, 0.2);
    EXPECT_NEAR(mixer.time(voice), 0.2, 1e-6);
    // 4800 frames of output have to consume 4410 frames of the 44.1 kHz file, which is 0.1 s in
    // both. The later 0.21 s takes the head from 0.3 past the end at 0.5.
    render(mixer, 0.1, 480);
    EXPECT_NEAR(mixer.time(voice), 0.3, 0.001);
    render(mixer, 0.21, 480);
    EXPECT_FALSE(mixer.isPlaying(voice));
}

TEST(StreamedMix, ASwitchOfTracksHoldsTwoStreamsAtMostAndClosesThem) {
    Asset<AudioClip> first = streamedClip(stereoTones);
    Asset<AudioClip> second = streamedClip(monoTone);
    ASSERT_TRUE(first && second);
    const int before = AudioStream::alive();
    Mixer mixer;
    const VoiceId voice = mixer.createVoice();
    mixer.setClip(voice, first);
    mixer.setLoop(voice, true);
    mixer.play(voice);
    render(mixer, 0.05, 480);
    EXPECT_EQ(AudioStream::alive() - before, 1);
    mixer.setClip(voice, second);
    mixer.play(voice);
    // The change is handed over but nothing has rendered since, so the old stream is still open
    // beside the new one. It is gone once the next renders have moved on.
    mixer.flush();
    EXPECT_EQ(AudioStream::alive() - before, 2) << "the new one opens before the old one closes";
    render(mixer, 0.05, 480);
    EXPECT_EQ(AudioStream::alive() - before, 1);
    mixer.stop(voice);
    render(mixer, 0.05, 480);
    EXPECT_EQ(AudioStream::alive() - before, 0);
}

// What the game can see of a mixer after a round: every voice's id, state and exact time,
// which one-shots are still there, and how many streams are open.
std::string seen(const Mixer& mixer, const std::vector<VoiceId>& shots) {
    std::string line;
    for (const auto& v : mixer.voices()) {
        // to_string prints a double with six decimals, which is readable but hides small drift.
        // The bit pattern beside it makes the comparison exact.
        line += std::to_string(v.id.slot) + "/" + std::to_string(v.id.generation) + " " +
                std::to_string(static_cast<int>(v.state)) + " " + std::to_string(v.time) + " " +
                std::to_string(std::bit_cast<std::uint64_t>(v.time)) + "; ";
    }
    for (VoiceId id : shots) {
        line += mixer.valid(id) ? "+" : "-";
    }
    return line + " streams " + std::to_string(AudioStream::alive());
}

// A level's worth of changes: looping ambience, one-shots at odd pitches that end mid-round,
// a paused and resumed voice, a seek, a track change and a stop, over rounds of uneven length.
std::vector<std::string> playScript(const std::function<void(Mixer&, int)>& round) {
    const Asset<AudioClip> track = streamedClip(stereoTones);
    const Asset<AudioClip> other = streamedClip(monoTone);
    const Asset<AudioClip> shot = constantClip(0.037f);
    const Asset<AudioClip> ambience = constantClip(0.25f);
    Mixer mixer;
    const VoiceId music = mixer.createVoice();
    mixer.setClip(music, track);
    mixer.setLoop(music, true);
    mixer.play(music);
    const VoiceId loop = mixer.createVoice();
    mixer.setClip(loop, ambience);
    mixer.setLoop(loop, true);
    mixer.setPitch(loop, 1.37f);
    mixer.play(loop);
    std::vector<VoiceId> shots;
    std::vector<std::string> trace;
    for (int frame = 0; frame < 240; ++frame) {
        // frame % 5 steps the pitch from 0.6 to 1.12, so a 0.037 s shot lasts between about 2960
        // and 1586 output frames. With rounds of some 800 frames, shots end at varying points
        // inside a round.
        if (frame % 7 == 0) {
            shots.push_back(mixer.createVoice(true));
            mixer.setClip(shots.back(), shot);
            mixer.setPitch(shots.back(), 0.6f + 0.13f * static_cast<float>(frame % 5));
            mixer.play(shots.back());
        }
        switch (frame) {
        case 30:
            mixer.pause(loop);
            break;
        case 45:
            mixer.unpause(loop);
            break;
        case 60:
            mixer.seek(loop, 0.2);
            break;
        case 90:
            mixer.setClip(music, other);
            mixer.play(music, 0.1);
            break;
        case 150:
            // Without the loop the 0.5 s track runs out within about 31 rounds, so the script also
            // covers a stream that ends by itself.
            mixer.setLoop(music, false);
            break;
        case 200:
            mixer.stop(loop);
            break;
        default:
            break;
        }
        round(mixer, 700 + 97 * (frame % 3) + (frame == 100 ? -800 : 0)); // one empty round
        trace.push_back(seen(mixer, shots));
    }
    // An audible buffer after all the silent rounds shows whether both runs left the same render
    // position. The shot from round 238 has about 103 frames left, so out[2] lies within it and
    // out[1023] after its end.
    std::vector<float> out(2 * 512);
    mixer.step(out.data(), 512);
    trace.push_back(std::to_string(out[2]) + " " + std::to_string(out[1023]));
    return trace;
}

TEST(SilentStep, TheGameSeesWhatTheHandOverRoundShowsFrameByFrame) {
    // These are the three stages a device setup spreads over two threads, run here in order on
    // one.
    const auto handedOver = playScript([](Mixer& mixer, int frames) {
        mixer.flush();
        mixer.render(nullptr, frames);
        mixer.collect();
    });
    const auto silent = playScript([](Mixer& mixer, int frames) { mixer.step(nullptr, frames); });
    ASSERT_EQ(silent.size(), handedOver.size());
    for (std::size_t i = 0; i < silent.size(); ++i) {
        // Stops at the first round that differs, the one nearest the cause; later rounds would
        // mostly repeat the same difference.
        ASSERT_EQ(silent[i], handedOver[i]) << "after round " << i;
    }
}

} // namespace
} // namespace bb::test
