/*
 * Checks how sounds become AudioClips: WAV in several formats, OGG Vorbis and raw samples are
 * brought to the mixer's rate, and bytes that cannot be decoded give an error naming the file. The
 * WAV input is built in memory by the fixture helpers, while the OGG is read from a fixture file.
 * Parameterised tests take one row per format or kind of damage. Some load through GameData or a
 * World, to see the error as a caller gets it; the others call AudioClip directly.
 */
#include "AudioFixtures.h"

#include <algorithm>

namespace bb::test {
namespace {

// `label` becomes part of the test's name, so it may hold only letters, digits and underscores and
// must be unique in its list.
struct WavCase {
    const char* label;
    int rate;
    int channels;
    int bits;
};

class ClipDecoding : public ::testing::TestWithParam<WavCase> {};

TEST_P(ClipDecoding, WavBecomes16BitAt48kInItsOwnChannelsWithItsLengthAndLevel) {
    const WavCase c = GetParam();
    TestData data;
    data.write("audio/sfx/level.wav", constantWav(0.25f, 0.5f, c.rate, c.channels, c.bits));
    GameData game(data.root());
    std::string error;
    auto clip = game.assets().load<AudioClip>("audio/sfx/level.wav", error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->name(), "level");
    EXPECT_NEAR(clip->length(), 0.25f, 0.001f);
    // 0.25 s is 12000 frames; 48 frames, or 1 ms, are allowed either way.
    EXPECT_NEAR(static_cast<double>(clip->frames()), 0.25 * 48000, 48);
    EXPECT_FALSE(clip->streamed());
    EXPECT_EQ(clip->rate(), 48000);
    EXPECT_EQ(clip->channels(), c.channels);
    // 12000 frames take 24000 bytes in mono and 48000 in stereo.
    EXPECT_EQ(clip->memoryBytes(), clip->frames() * static_cast<std::size_t>(c.channels) * 2)
        << "two bytes a sample, not four";
    // Away from the edges, where the resampler's filter sees only the constant level.
    const std::size_t mid = clip->frames() / 2;
    EXPECT_NEAR(clip->sample(mid, 0), 0.5f, 0.02f);
    // Channel 1 is asked of the mono clips too, which must answer with the same level.
    EXPECT_NEAR(clip->sample(mid, 1), 0.5f, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(Formats, ClipDecoding,
                         ::testing::Values(WavCase{"stereo48k16", 48000, 2, 16},
                                           WavCase{"mono48k16", 48000, 1, 16},
                                           WavCase{"mono22k16", 22050, 1, 16},
                                           WavCase{"mono44k8", 44100, 1, 8},
                                           WavCase{"stereo11k16", 11025, 2, 16}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(ClipDecoding, OggVorbisIsDecodedAndResampled) {
    const auto bytes = fixtureBytes("tone_440hz_half_second.ogg");
    // A fixture that cannot be read gives no bytes; stopping here keeps that apart from a decoding
    // failure.
    ASSERT_FALSE(bytes.empty());
    std::string error;
    auto clip = AudioClip::decode("tone.ogg", "tone", bytes, error);
    ASSERT_TRUE(clip) << error;
    EXPECT_NEAR(clip->length(), 0.5f, 0.002f);
    EXPECT_FALSE(clip->streamed()) << "a short sound is decoded once";
    EXPECT_EQ(clip->channels(), 1) << "mono stays mono";
    float peak = 0;
    double sumLeft = 0;
    std::size_t unequal = 0;
    for (std::size_t i = 0; i < clip->frames(); ++i) {
        peak = std::max(peak, std::abs(clip->sample(i, 0)));
        sumLeft += clip->sample(i, 0);
        unequal += clip->sample(i, 0) != clip->sample(i, 1) ? 1 : 0;
    }
    EXPECT_EQ(unequal, 0u) << "mono goes to both sides alike";
    // Vorbis is lossy, so the peak gets a wide margin.
    EXPECT_NEAR(peak, 0.5f, 0.1f);
    EXPECT_NEAR(sumLeft / static_cast<double>(clip->frames()), 0.0, 0.01) << "a tone averages 0";
}

TEST(ClipDecoding, SamplesAtAnotherRateAreResampled) {
    std::string error;
    // One second at 24000 Hz becomes 48000 frames, so frame 24000 below is the middle, far from
    // both edges.
    auto clip = AudioClip::fromSamples("ramp", std::vector<float>(24000, 0.25f), 1, 24000, error);
    ASSERT_TRUE(clip) << error;
    EXPECT_NEAR(clip->length(), 1.0f, 0.001f);
    EXPECT_NEAR(clip->sample(24000, 0), 0.25f, 0.01f);
}

struct BadCase {
    const char* label;
    // A std::string and not a plain literal, since one input contains zero bytes.
    std::string bytes;
    const char* why;
};

class UndecodableClip : public ::testing::TestWithParam<BadCase> {};

TEST_P(UndecodableClip, GivesAClearErrorNamingTheFile) {
    const BadCase& c = GetParam();
    TestData data;
    // The name ends in .wav even for the OGG rows, yet those expect an OGG message: the format is
    // told from the bytes, not the extension.
    data.write("audio/sfx/broken.wav", c.bytes);
    GameData game(data.root());
    std::string error;
    EXPECT_FALSE(game.assets().load<AudioClip>("audio/sfx/broken.wav", error));
    EXPECT_NE(error.find("audio/sfx/broken.wav: cannot decode the sound"), std::string::npos)
        << error;
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
}

std::string truncatedOgg() {
    const auto bytes = fixtureBytes("tone_440hz_half_second.ogg");
    // The fixture has to be at least 120 bytes long.
    return std::string(bytes.begin(), bytes.begin() + 120);
}

// The RIFF row passes its length of 12, because the literal would otherwise end at its first zero
// byte. constantWav(0) is a complete header with no samples after it.
INSTANTIATE_TEST_SUITE_P(
    Inputs, UndecodableClip,
    ::testing::Values(BadCase{"empty", "", "empty"},
                      BadCase{"text", "this is not a sound at all", "neither a WAV nor an OGG"},
                      BadCase{"riffWithoutFormat", std::string("RIFF\x04\0\0\0WAVE", 12), "WAV"},
                      BadCase{"wavWithoutSamples", constantWav(0), "WAV"},
                      BadCase{"oggGarbage", "OggS" + std::string(200, '\x7f'), "OGG Vorbis"},
                      BadCase{"oggTruncated", truncatedOgg(), "OGG Vorbis"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(UndecodableClip, InASceneFailsTheLoadNamingObjectAndField) {
    registerAudioComponents();
    TestData data;
    data.write("audio/sfx/broken.ogg", "OggS garbage");
    data.write("scene.json", R"({"objects": [{"name": "Speaker",
        "components": [{"type": "AudioSource", "clip": "audio/sfx/broken.ogg"}]}]})");
    World world(data.root());
    std::string error;
    EXPECT_FALSE(world.loadSceneFile("scene.json", error));
    // Each level puts its own place in front: scene file, object, component, field, then the
    // clip's message.
    EXPECT_NE(error.find("scene.json: object 'Speaker': component 'AudioSource': field 'clip': "
                         "audio/sfx/broken.ogg: cannot decode the sound"),
              std::string::npos)
        << error;
    // A failed load leaves nothing behind, not even the object that was being built.
    EXPECT_EQ(world.objectCount(), 0u);
}

} // namespace
} // namespace bb::test
