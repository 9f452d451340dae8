/*
 * Checks that the sounds a scene needs are found by following its JSON into the templates it
 * names, and that they are decoded into the world's AssetStore before anything asks for them.
 * Tests write their files into a fresh TestData folder, open a World on its root, and read the
 * store's load count, which tells a new decode from a clip already held.
 */
#include "engine/audio/SoundPrefetch.h"

#include "AudioFixtures.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

namespace bb::test {
namespace {

// A scene naming a sound itself and a template that names another, nested deep in fields, and
// a template naming the scene's own sound again and a third template.
void writeSoundScene(const TestData& data) {
    data.write("audio/sfx/hit.wav", constantWav(0.1f));
    data.write("audio/sfx/step.wav", constantWav(0.2f));
    data.write("audio/sfx/far.wav", constantWav(0.3f));
    data.write("scene.json", R"({"objects": [
        {"name": "A", "components": [{"type": "AudioSource", "clip": "audio/sfx/hit.wav"}]},
        {"name": "B", "template": "Walker", "note": "not a template, not a sound"}]})");
    data.write("resources/Walker.json", R"({"objects": [{"name": "Walker",
        "components": [{"type": "Steps", "clips": [[{"deep": "audio/sfx/step.wav"}]]},
                       {"type": "Again", "clip": "audio/sfx/hit.wav", "spawns": "Far"}]}]})");
    data.write("resources/Far.json", R"({"objects": [{"name": "Far",
        "components": [{"type": "AudioSource", "clip": "audio/sfx/far.wav"}]}]})");
}

TEST(SoundPrefetch, FindsEverySoundOnceThroughTheTemplatesItNames) {
    TestData data;
    writeSoundScene(data);
    World world(data.root());
    // The scene reaches hit.wav first and far.wav last, through Walker, yet the list is in
    // alphabetical order. hit.wav is named twice and listed once.
    EXPECT_EQ(
        soundReferences(world.data(), "scene.json"),
        (std::vector<std::string>{"audio/sfx/far.wav", "audio/sfx/hit.wav", "audio/sfx/step.wav"}));
}

TEST(SoundPrefetch, DecodesAheadAndLeavesABrokenSoundToItsOrdinaryLoad) {
    TestData data;
    writeSoundScene(data);
    // Replaces the good far.wav just written, so two of the three references can decode.
    data.write("audio/sfx/far.wav", "not a sound");
    World world(data.root());
    AssetStore& store = world.data().assets();
    prefetchSceneSounds(world, "scene.json");
    EXPECT_EQ(store.loads<AudioClip>(), 2u);
    std::string error;
    EXPECT_NE(store.load<AudioClip>("audio/sfx/step.wav", error), nullptr);
    EXPECT_EQ(store.loads<AudioClip>(), 2u) << "already decoded";
    EXPECT_EQ(store.load<AudioClip>("audio/sfx/far.wav", error), nullptr);
    EXPECT_NE(error.find("audio/sfx/far.wav"), std::string::npos) << error;
}

TEST(SoundPrefetch, DecodesAListLongerThanItsWorkersEveryOneOnce) {
    TestData data;
    // With 4 workers this would be 13 sounds, with the broken one at index 6: more than one round
    // of work, with good files on both sides of the failure.
    const std::size_t count = prefetchWorkers * 3 + 1;
    const std::size_t broken = count / 2;
    std::string objects;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string clip = "audio/sfx/s" + std::to_string(i) + ".wav";
        data.write(clip, i == broken ? std::string("not a sound") : constantWav(0.1f));
        objects += std::string(i == 0 ? "" : ",") + R"({"name": "O", "components": [)" +
                   R"({"type": "AudioSource", "clip": ")" + clip + R"("}]})";
    }
    data.write("scene.json", R"({"objects": [)" + objects + "]}");
    World world(data.root());
    AssetStore& store = world.data().assets();
    prefetchSceneSounds(world, "scene.json");
    EXPECT_EQ(store.loads<AudioClip>(), count - 1);
    std::string error;
    // A good clip missed by the prefetch would be decoded here and raise the count. The broken one
    // fails again without being counted.
    for (std::size_t i = 0; i < count; ++i) {
        store.load<AudioClip>("audio/sfx/s" + std::to_string(i) + ".wav", error);
    }
    EXPECT_EQ(store.loads<AudioClip>(), count - 1) << "all but the broken one were decoded ahead";
}

TEST(SoundPrefetch, SoundsLoadedAheadOutliveTheSceneChangeThatComesBeforeTheirUse) {
    TestData data;
    writeSoundScene(data);
    data.write("empty.json", R"({"objects": []})");
    World world(data.root());
    AssetStore& store = world.data().assets();
    prefetchSceneSounds(world, "scene.json");
    std::string error;
    // The empty scene uses none of the sounds. Had the change dropped them, the load below would
    // bring the count to 4.
    ASSERT_TRUE(world.loadSceneFile("empty.json", error)) << error;
    EXPECT_NE(store.load<AudioClip>("audio/sfx/far.wav", error), nullptr) << error;
    EXPECT_EQ(store.loads<AudioClip>(), 3u) << "decoded once, ahead";
}

} // namespace
} // namespace bb::test
