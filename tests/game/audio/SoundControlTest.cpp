/*
 * Checks the player of sound effects as the shipped template builds it. The first half plays clips
 * through its single source and inspects that source at once, then the mixer's voices after a
 * frame. The second half moves between small scenes, each but one with its own player, to check
 * that the first player is kept through the shared instance and later ones go away. That instance
 * is static, so setup clears it for each test.
 */
#include "game/audio/SoundControl.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/World.h"
#include "game/GameComponents.h"
#include "tests/engine/audio/AudioFixtures.h"
#include "tests/support/TestData.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <set>

namespace bb::test {
namespace {

// Reads the whole file into a string. If it cannot be opened the result is empty and nothing is
// reported here.
std::string shippedTemplate() {
    std::ifstream in(std::string(BLADEBOW_DATA_DIR) + "/resources/SoundControl.json");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SoundControlWorld : public ::testing::Test {
  protected:
    void SetUp() override {
        registerAudioComponents();
        registerGameComponents();
        Log::clear();
        // The static pointer outlives a single test, and a player left in it would count as the
        // first one in the next world.
        SoundControl::instance = nullptr;
        data.write("resources/SoundControl.json", shippedTemplate());
        world = std::make_unique<World>(data.root(), 7);
        auto module = std::make_unique<AudioModule>(*world, false);
        // Kept before the move hands the module to the world; it is valid only as long as that
        // world.
        audio = module.get();
        world->addModule(std::move(module));
    }
    // Builds the template and runs a frame, because the instance is claimed when the player starts
    // and not when it is created.
    SoundControl& placePlayer() {
        Ref<GameObject> o = world->instantiate({"SoundControl"}, {});
        EXPECT_TRUE(o) << "the shipped template builds";
        world->runFrame(frame60);
        EXPECT_TRUE(SoundControl::instance);
        return *SoundControl::instance;
    }
    // Works on a copy of the voice list, reduced to those in the playing state, so the mixer
    // itself is untouched.
    std::vector<Mixer::VoiceInfo> playing() const {
        auto voices = audio->mixer().voices();
        std::erase_if(voices, [](const auto& v) { return v.state != Mixer::State::Playing; });
        return voices;
    }

    TestData data;
    std::unique_ptr<World> world;
    AudioModule* audio = nullptr;
};

struct ClipSet {
    const char* label;
    std::vector<std::string> names;
};

// GoogleTest finds this by its name and argument type and prints the label in its messages in
// place of raw bytes.
void PrintTo(const ClipSet& set, std::ostream* out) {
    *out << set.label;
}

class RandomizeSFXDraws : public SoundControlWorld,
                          public ::testing::WithParamInterface<ClipSet> {};

TEST_P(RandomizeSFXDraws, EveryClipComesUpAtAPitchInsideTheRange) {
    SoundControl& player = placePlayer();
    std::vector<Asset<AudioClip>> clips;
    for (const auto& name : GetParam().names) {
        clips.push_back(constantClip(0.5f, 0.5f, name));
    }
    std::set<std::string> heard;
    // Both start outside the allowed range on the far side, so the first draw replaces them.
    float lowest = 10, highest = 0;
    // 0.95 to 0.96 is a tenth of the range, so 400 even draws all miss it with a chance of about
    // 0.9 to the power 400; missing one of three clips is rarer still.
    for (int i = 0; i < 400; ++i) {
        player.RandomizeSFX(clips);
        AudioSource& source = *player.efxSource;
        ASSERT_TRUE(source.clip());
        heard.insert(source.clip()->name());
        ASSERT_GE(source.pitch(), 0.95f);
        ASSERT_LE(source.pitch(), 1.05f);
        EXPECT_EQ(source.volume(), SoundControl::soundvolume);
        lowest = std::min(lowest, source.pitch());
        highest = std::max(highest, source.pitch());
    }
    EXPECT_EQ(heard, std::set<std::string>(GetParam().names.begin(), GetParam().names.end()));
    EXPECT_LT(lowest, 0.96f) << "the pitch is drawn over the whole range";
    EXPECT_GT(highest, 1.04f);

    // No frame ran during the draws, so the mixer is looked at once, after all 400 requests.
    world->runFrame(frame60);
    const auto voices = playing();
    ASSERT_EQ(voices.size(), 1u) << "one source: each effect replaces the last";
    EXPECT_EQ(voices[0].clip, player.efxSource->clip()->name());
    EXPECT_EQ(voices[0].pitch, player.efxSource->pitch());
    EXPECT_EQ(voices[0].group, AudioGroup::Sounds) << "effects follow the sound level";
}

// The labels become part of the test names, so they must be unique and use only characters allowed
// there.
INSTANTIATE_TEST_SUITE_P(Arrays, RandomizeSFXDraws,
                         ::testing::Values(ClipSet{"one", {"swoosh"}},
                                           ClipSet{"three", {"swing_1", "swing_2", "swing_3"}}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(SoundControlWorld, TheSecondEffectOfAFrameReplacesTheFirst) {
    SoundControl& player = placePlayer();
    player.RandomizeSFX({constantClip(0.5f, 0.5f, "first")});
    player.RandomizeSFX({constantClip(0.5f, 0.5f, "second")});
    world->runFrame(frame60);
    const auto voices = playing();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].clip, "second");
}

TEST_F(SoundControlWorld, PlaySingleKeepsWhatTheLastRandomEffectLeft) {
    SoundControl& player = placePlayer();
    AudioSource& source = *player.efxSource;
    // A volume that differs from the usual one, so that a reset by PlaySingle would show.
    source.setVolume(0.3f);
    player.PlaySingle(constantClip(0.5f, 0.5f, "plain"));
    EXPECT_EQ(source.pitch(), 1.0f);
    EXPECT_EQ(source.volume(), 0.3f) << "the scene's volume before any random effect";

    player.RandomizeSFX({constantClip(0.5f, 0.5f, "random")});
    // Whatever pitch was drawn is remembered: the plain effect that follows must keep it, along
    // with the volume the random effect set.
    const float pitch = source.pitch();
    player.PlaySingle(constantClip(0.5f, 0.5f, "plain"));
    EXPECT_EQ(source.clip()->name(), "plain");
    EXPECT_EQ(source.pitch(), pitch);
    EXPECT_EQ(source.volume(), SoundControl::soundvolume);
    world->runFrame(frame60);
    ASSERT_EQ(playing().size(), 1u);
    EXPECT_EQ(playing()[0].clip, "plain");
}

TEST_F(SoundControlWorld, AnEmptyClipListPlaysNothingAndSaysSo) {
    SoundControl& player = placePlayer();
    player.RandomizeSFX({});
    world->runFrame(frame60);
    EXPECT_TRUE(playing().empty());
    EXPECT_TRUE(logHas("RandomizeSFX got no clips"));
}

class SoundControlScenes : public SoundControlWorld {
  protected:
    void SetUp() override {
        // The base setup creates the data folder and the world used below, so it has to run first.
        SoundControlWorld::SetUp();
        // The order gives the numbers passed to goTo: 0 menu, 1 level, 2 nested, 3 plain.
        data.write("scenes.json",
                   R"({"scenes": ["menu.json", "level.json", "nested.json", "plain.json"]})");
        data.write("menu.json", R"({"objects": [{"template": "SoundControl"},
                                                {"name": "MenuMarker"}]})");
        data.write("level.json", R"({"objects": [{"template": "SoundControl"},
                                                 {"name": "LevelMarker"}]})");
        data.write("nested.json", R"({"objects": [{"name": "LevelRoot", "children": [
                                                   {"template": "SoundControl"}]}]})");
        data.write("plain.json", R"({"objects": [{"name": "PlainMarker"}]})");
        std::string error;
        ASSERT_TRUE(world->loadBuildList(error)) << error;
    }
    void goTo(int scene) {
        world->requestScene(scene);
        // Two frames give the change time to happen and the new scene's objects time to start,
        // which is when an extra player removes itself.
        world->runFrame(frame60);
        world->runFrame(frame60);
    }
    std::size_t players() const { return world->findObjectsOfType<SoundControl>().size(); }
};

TEST_F(SoundControlScenes, TheFirstPlayerSurvivesAndLaterOnesRemoveThemselves) {
    goTo(0);
    ASSERT_TRUE(SoundControl::instance);
    // Kept only to compare addresses, never followed, so it does no harm if the player is gone.
    SoundControl* first = SoundControl::instance.get();

    // This scene brings a player of its own. A count of 1 with the old address means the newcomer
    // left, while the missing menu marker proves that the scene really changed.
    goTo(1);
    EXPECT_EQ(SoundControl::instance.get(), first);
    EXPECT_EQ(players(), 1u);
    EXPECT_EQ(world->find("MenuMarker"), nullptr);
    EXPECT_NE(world->find("LevelMarker"), nullptr);

    // Going back to the scene the first player came from creates another copy, which must leave as
    // well.
    goTo(0);
    EXPECT_EQ(SoundControl::instance.get(), first);
    EXPECT_EQ(players(), 1u);
}

TEST_F(SoundControlScenes, ALaterPlayerInsideASceneObjectDoesNotKeepThatObjectAlive) {
    goTo(0);
    SoundControl* first = SoundControl::instance.get();
    // Here the extra player is a child of LevelRoot, which has to remain an ordinary scene object
    // and vanish at the next change.
    goTo(2);
    EXPECT_EQ(players(), 1u);
    goTo(3);
    EXPECT_EQ(world->find("LevelRoot"), nullptr) << "the rest of that scene went with it";
    EXPECT_NE(world->find("PlainMarker"), nullptr);
    EXPECT_EQ(SoundControl::instance.get(), first);
}

TEST_F(SoundControlScenes, NoPlayerBeforeTheFirstOneStarts) {
    std::string error;
    // Loaded directly and without a frame, unlike goTo, to see the moment between creating the
    // player and starting it.
    ASSERT_TRUE(world->loadScene(0, error)) << error;
    EXPECT_FALSE(SoundControl::instance) << "claimed on start, not on creation";
    world->runFrame(frame60);
    EXPECT_TRUE(SoundControl::instance);
}

} // namespace
} // namespace bb::test
