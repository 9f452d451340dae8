/*
 * Checks the audio component from scene JSON down to the voices the mixer reports, along with the
 * helpers that load clips by name and play them at a point. Fixture tests write sound files, make
 * a change on a source and read the outcome from the source itself or from mixer().voices(). They
 * advance sound by running world frames, so an expected play head is the sum of frame times
 * multiplied by pitch. The last two tests build their own World: one has no audio module, the
 * other asks for a device whose thread has to be polled.
 */
#include "AudioFixtures.h"
#include "engine/core/Registry.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace bb::test {
namespace {

class AudioSourceInWorld : public AudioWorld {
  protected:
    void SetUp() override {
        AudioWorld::SetUp();
        // beep lasts 0.5 s and theme 1 s; the timings in the tests below are worked out from these
        // two lengths.
        data.write("audio/sfx/beep.wav", constantWav(0.5f, 0.5f, 22050));
        data.write("audio/music/theme.wav", constantWav(1.0f));
    }
    // A failed load is reported here but still returned as an empty handle, because GoogleTest's
    // ASSERT macros cannot leave a function that returns a value.
    Asset<AudioClip> clip(const std::string& reference) {
        std::string error;
        auto c = world->data().assets().load<AudioClip>(reference, error);
        EXPECT_TRUE(c) << error;
        return c;
    }
    AudioSource& newSource(const std::string& name, const std::string& reference) {
        GameObject& o = world->createObject(name);
        auto* source = o.addComponent<AudioSource>();
        source->setClip(clip(reference));
        return *source;
    }
};

TEST_F(AudioSourceInWorld, SceneFieldsReachTheMixerAndPlayOnStart) {
    data.write("scene.json", R"({"objects": [{"name": "Speaker", "components": [
        {"type": "AudioSource", "clip": "audio/sfx/beep.wav", "volume": 0.5, "pitch": 2,
         "loop": false, "playOnStart": true, "group": "Music"}]}]})");
    ASSERT_TRUE(loadScene(*world, "scene.json"));
    world->runFrame(frame60);
    const auto voices = mixer().voices();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].clip, "beep");
    EXPECT_EQ(voices[0].volume, 0.5f);
    EXPECT_EQ(voices[0].pitch, 2.0f);
    EXPECT_EQ(voices[0].group, AudioGroup::Music);
    EXPECT_FALSE(voices[0].loop);
    EXPECT_EQ(voices[0].state, Mixer::State::Playing);
    auto* source = world->findObjectOfType<AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_NEAR(source->time(), 2 * frame60, 1e-4);
    // With the first frame this makes about 0.217 s, or 0.433 s of the clip, still short of its
    // end. Another 0.1 s would put the head at 0.633 s, past 0.5.
    runFor(0.2f);
    EXPECT_TRUE(source->isPlaying());
    runFor(0.1f);
    EXPECT_FALSE(source->isPlaying()) << "0.5 s at pitch 2 ends after 0.25 s";
}

TEST_F(AudioSourceInWorld, ASourceWithoutAGroupIsAnEffectThatTheSoundsLevelReaches) {
    data.write("scene.json", R"({"objects": [{"name": "Speaker", "components": [
        {"type": "AudioSource", "clip": "audio/sfx/beep.wav", "playOnStart": true}]}]})");
    ASSERT_TRUE(loadScene(*world, "scene.json"));
    // Set before the first frame, so the group is already down when the voice is first looked at.
    // Were the default group Music or Master, this level would not touch the voice.
    mixer().setFloat("volSounds", Mixer::silenceDb);
    world->runFrame(frame60);
    const auto voices = mixer().voices();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].group, AudioGroup::Sounds);
    EXPECT_EQ(voices[0].gain, 0.0f) << "the sounds slider at its bottom silences it";
}

TEST_F(AudioSourceInWorld, OutOfRangeSceneValuesAreBroughtIntoRange) {
    data.write("scene.json", R"({"objects": [{"name": "Loud", "components": [
        {"type": "AudioSource", "clip": "audio/sfx/beep.wav", "volume": 1.4, "pitch": 0}]}]})");
    ASSERT_TRUE(loadScene(*world, "scene.json"));
    auto* source = world->findObjectOfType<AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->volume(), 1.0f);
    EXPECT_EQ(source->pitch(), Mixer::minPitch);
}

struct BadField {
    const char* label;
    const char* component;
    const char* message;
};

class AudioSourceBadData : public AudioWorld, public ::testing::WithParamInterface<BadField> {};

TEST_P(AudioSourceBadData, IsRefusedNamingFileObjectAndField) {
    const BadField& c = GetParam();
    // Just the undecodableClip row refers to this file. It has to exist so that the row fails in
    // decoding and not in the file lookup.
    data.write("audio/sfx/noise.ogg", "not a sound");
    data.write("bad.json", std::string(R"({"objects": [{"name": "Speaker", "components": [)") +
                               c.component + "]}]}");
    std::string error;
    EXPECT_FALSE(world->loadSceneFile("bad.json", error));
    // Searching for prefix and message as one joined string also checks their order: file, object,
    // component, then field. As it is a substring search, a row may give just the start of a
    // message, as groupNotText does.
    EXPECT_NE(error.find(std::string("bad.json: object 'Speaker': component 'AudioSource': ") +
                         c.message),
              std::string::npos)
        << error;
}

INSTANTIATE_TEST_SUITE_P(
    Fields, AudioSourceBadData,
    ::testing::Values(
        BadField{"unknownGroup", R"({"type": "AudioSource", "group": "Drums"})",
                 R"(field 'group': expected "Music", "Sounds" or "Master", not "Drums")"},
        BadField{"groupNotText", R"({"type": "AudioSource", "group": 2})", "field 'group'"},
        BadField{"missingClip", R"({"type": "AudioSource", "clip": "audio/sfx/none.wav"})",
                 "field 'clip': no file 'audio/sfx/none.wav' in data/"},
        BadField{"clipOutsideData", R"({"type": "AudioSource", "clip": "../beep.wav"})",
                 "field 'clip': path '../beep.wav' leaves data/"},
        BadField{"undecodableClip", R"({"type": "AudioSource", "clip": "audio/sfx/noise.ogg"})",
                 "field 'clip': audio/sfx/noise.ogg: cannot decode the sound"},
        BadField{"volumeNotNumber", R"({"type": "AudioSource", "volume": "loud"})",
                 "field 'volume': expected a number"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(AudioSourceInWorld, KeepsSoundingWhileTheGameIsPaused) {
    AudioSource& source = newSource("Music", "audio/music/theme.wav");
    source.setLoop(true);
    source.play();
    world->time().setTimeScale(0);
    runFor(0.5f);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(source.time(), 0.5f, 0.02f) << "real time moves the play head";
    // 0.5 s and 1 s make 1.5 s in a loop of 1 s, which puts the head back at 0.5.
    runFor(1.0f);
    EXPECT_TRUE(source.isPlaying()) << "a loop goes round";
    EXPECT_NEAR(source.time(), 0.5f, 0.04f);
}

TEST_F(AudioSourceInWorld, OperationsByNamePauseResumeAndStop) {
    AudioSource& source = newSource("Speaker", "audio/music/theme.wav");
    GameObject& o = source.gameObject();
    ASSERT_TRUE(callOperation(o, "play", "test"));
    runFor(0.25f);
    ASSERT_TRUE(callOperation(o, "pause", "test"));
    const float paused = source.time();
    EXPECT_NEAR(paused, 0.25f, 0.02f);
    runFor(0.25f);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(source.isPaused());
    EXPECT_EQ(source.time(), paused);
    ASSERT_TRUE(callOperation(o, "unpause", "test"));
    runFor(0.25f);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(source.time(), paused + 0.25f, 0.02f);
    ASSERT_TRUE(callOperation(o, "stop", "test"));
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.time(), 0.0f);
    // A time set on a stopped source does not carry over into play: after 0.05 s the head has to
    // read 0.05, where a kept position would give 0.95.
    source.setTime(0.9f);
    source.play();
    runFor(0.05f);
    EXPECT_NEAR(source.time(), 0.05f, 0.02f) << "play starts from the top";
}

TEST_F(AudioSourceInWorld, LiveChangesReachThePlayingVoice) {
    AudioSource& source = newSource("Speaker", "audio/music/theme.wav");
    source.play();
    world->runFrame(frame60);
    source.setVolume(0.25f);
    source.setPitch(1.5f);
    source.setGroup(AudioGroup::Sounds);
    mixer().setFloat("volSounds", -6);
    mixer().setListenerVolume(0.5f);
    world->runFrame(frame60);
    const auto voices = mixer().voices();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].volume, 0.25f);
    EXPECT_EQ(voices[0].pitch, 1.5f);
    EXPECT_EQ(voices[0].group, AudioGroup::Sounds);
    // -6 dB is a factor of 10^(-6/20) = 0.501, so source 0.25, group 0.501 and listener 0.5
    // multiply to about 0.063.
    EXPECT_NEAR(voices[0].gain, 0.25f * 0.501f * 0.5f, 1e-3f);
    source.setClip(clip("audio/sfx/beep.wav"));
    EXPECT_FALSE(source.isPlaying()) << "a new clip stops the old one";
}

TEST_F(AudioSourceInWorld, DeactivationStopsAndDestructionReleases) {
    AudioSource& source = newSource("Speaker", "audio/music/theme.wav");
    source.play();
    source.playOneShot(clip("audio/sfx/beep.wav"), 0.5f);
    world->runFrame(frame60);
    EXPECT_EQ(mixer().voices().size(), 2u);
    source.gameObject().setActive(false);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(mixer().voices().empty());
    source.play();
    EXPECT_FALSE(source.isPlaying()) << "an inactive source does not play";
    source.gameObject().setActive(true);
    source.play();
    EXPECT_TRUE(source.isPlaying());
    // The source must not be used after this frame, so the mixer is asked instead. voiceCount
    // includes idle voices, which voices() leaves out, so 0 means the slots were given back and
    // not merely silenced.
    world->destroy(source.gameObject());
    world->runFrame(frame60);
    EXPECT_EQ(mixer().voiceCount(), 0u);
}

TEST_F(AudioSourceInWorld, OneShotsPlayOverTheClipAndEndWithTheSource) {
    AudioSource& source = newSource("Speaker", "audio/music/theme.wav");
    source.setVolume(0.8f);
    source.setPitch(2);
    source.play();
    source.playOneShot(clip("audio/sfx/beep.wav"), 0.5f);
    source.playOneShot(clip("audio/sfx/beep.wav"));
    world->runFrame(frame60);
    auto voices = mixer().voices();
    ASSERT_EQ(voices.size(), 3u);
    int shots = 0;
    for (const auto& v : voices) {
        if (v.oneShot) {
            ++shots;
            EXPECT_EQ(v.clip, "beep");
            EXPECT_EQ(v.pitch, 2.0f);
            // A one-shot's scale multiplies the source volume: 0.8 * 0.5 = 0.4, and 0.8 for the
            // shot without a scale. Halving a float is exact, so == holds.
            EXPECT_TRUE(v.volume == 0.4f || v.volume == 0.8f) << v.volume;
        }
    }
    EXPECT_EQ(shots, 2);
    runFor(0.3f); // 0.25 s at pitch 2
    // The theme runs at pitch 2 as well, but its 1 s then lasts 0.5 s, so after about 0.317 s it
    // is the one voice left.
    EXPECT_EQ(mixer().voices().size(), 1u) << "one-shots end on their own";
    EXPECT_TRUE(source.isPlaying());
    source.playOneShot(clip("audio/sfx/beep.wav"));
    // No frame runs between these calls, so stop has to catch even a one-shot that has only just
    // been started.
    source.stop();
    EXPECT_TRUE(mixer().voices().empty()) << "stop ends the one-shots too";
}

TEST_F(AudioSourceInWorld, ClipAtPointOutlivesTheCallerAndThenRemovesItself) {
    GameObject& coin = world->createObject("Coin");
    const auto beep = clip("audio/sfx/beep.wav");
    // The helper puts the sound on an object of its own, so destroying the coin cannot end it. The
    // returned Ref does not keep the source alive: it turns false once that object is gone.
    Ref<AudioSource> played = Audio::playClipAtPoint(*world, beep, {3.5f, -2}, 0.7f);
    ASSERT_TRUE(played);
    world->destroy(coin);
    world->time().setTimeScale(0); // a pause must not cut it short, nor keep it forever
    runFor(0.25f);
    EXPECT_EQ(world->find("Coin"), nullptr);
    GameObject* emitter = world->find("One shot audio");
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(emitter->transform().position(), (Vec3{3.5f, -2, 0}));
    auto voices = mixer().voices();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].clip, "beep");
    EXPECT_EQ(voices[0].volume, 0.7f);
    EXPECT_EQ(voices[0].pitch, 1.0f);
    EXPECT_EQ(voices[0].group, AudioGroup::Sounds);
    EXPECT_EQ(voices[0].position, (Vec2{3.5f, -2}));
    // 0.25 s and 0.3 s make 0.55 s, past beep's 0.5 s at pitch 1. Object and voice slot then go
    // without any call from the test.
    runFor(0.3f);
    EXPECT_EQ(world->find("One shot audio"), nullptr);
    EXPECT_FALSE(played);
    EXPECT_EQ(mixer().voiceCount(), 0u);

    Log::clear();
    EXPECT_FALSE(Audio::playClipAtPoint(*world, nullptr, {0, 0}));
    EXPECT_TRUE(logHas("playClipAtPoint: no clip given"));
}

TEST_F(AudioSourceInWorld, LoadClipSearchesMusicThenSoundsOggBeforeWav) {
    // The names overlap so that the length found tells which file was picked. theme exists as 1.0
    // s of music and a 0.3 s effect, and the music has to win; step exists as a 0.5 s ogg and a
    // 0.2 s wav, and the ogg has to win; hit has just the wav to fall back on.
    data.write("audio/sfx/theme.wav", constantWav(0.3f));
    data.write("audio/sfx/step.wav", constantWav(0.2f));
    const auto ogg = fixtureBytes("tone_440hz_half_second.ogg");
    data.write("audio/sfx/step.ogg", std::string(ogg.begin(), ogg.end()));
    data.write("audio/sfx/hit.wav", constantWav(0.1f));
    const struct {
        const char* name;
        float length; // 0: no clip
    } rows[] = {{"theme", 1.0f}, {"step", 0.5f}, {"hit", 0.1f}, {"missing", 0}};
    for (const auto& r : rows) {
        Log::clear();
        Asset<AudioClip> found = Audio::loadClip(*world, r.name);
        if (r.length == 0) {
            EXPECT_FALSE(found) << r.name;
            EXPECT_TRUE(Log::lines().empty()) << "a missing name is the caller's to report";
        } else {
            ASSERT_TRUE(found) << r.name;
            EXPECT_EQ(found->name(), r.name);
            EXPECT_NEAR(found->length(), r.length, 0.002f) << r.name;
        }
    }
    EXPECT_EQ(Audio::loadClip(*world, "theme"), Audio::loadClip(*world, "theme")) << "cached";
    for (const char* bad : {"", "../theme", "/audio/music/theme"}) {
        Log::clear();
        EXPECT_FALSE(Audio::loadClip(*world, bad)) << bad;
        EXPECT_TRUE(logHas("audio: bad clip name")) << bad;
    }
}

TEST_F(AudioSourceInWorld, LoadClipThatWillNotDecodeIsLogged) {
    data.write("audio/music/broken.ogg", "OggS and then nothing useful");
    Log::clear();
    EXPECT_FALSE(Audio::loadClip(*world, "broken"));
    // Unlike a name that matches no file, a file that is found but cannot be decoded leaves one
    // line with its path.
    ASSERT_EQ(Log::lines().size(), 1u);
    EXPECT_NE(Log::lines()[0].find("audio/music/broken.ogg: cannot decode the sound"),
              std::string::npos)
        << Log::lines()[0];
}

TEST(AudioWithoutModule, SourceStaysSilentAndSaysSoOnce) {
    registerAudioComponents();
    TestData data;
    data.write("audio/sfx/beep.wav", constantWav(0.1f));
    World world(data.root());
    Log::clear();
    GameObject& o = world.createObject("Lonely");
    auto* source = o.addComponent<AudioSource>();
    std::string error;
    source->setClip(world.data().assets().load<AudioClip>("audio/sfx/beep.wav", error));
    source->play();
    // The second play and the frame after it give the message two more chances to appear, and the
    // count below still has to be 1.
    source->play();
    world.runFrame(frame60);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(Audio::mixer(world), nullptr);
    ASSERT_EQ(Log::lines().size(), 1u);
    EXPECT_NE(Log::lines()[0].find("AudioSource on 'Lonely': the world has no audio module"),
              std::string::npos);
}

TEST(AudioDevice, MixesOnTheDeviceThreadWhenOneOpens) {
    // SDL's dummy driver runs a real audio thread without sound hardware.
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    registerAudioComponents();
    TestData data;
    data.write("audio/music/theme.wav", constantWav(1.0f));
    World world(data.root());
    // The true asks the module for a device. addModule takes over ownership, so the raw pointer
    // has to be fetched before the unique_ptr is moved from.
    auto module = std::make_unique<AudioModule>(world, true);
    AudioModule* audio = module.get();
    world.addModule(std::move(module));
    if (!audio->hasDevice()) {
        GTEST_SKIP() << "no audio device could be opened here";
    }
    GameObject& o = world.createObject("Music");
    auto* source = o.addComponent<AudioSource>();
    source->setClip(Audio::loadClip(world, "theme"));
    // The wait below can take 5 s (500 rounds of 10 ms) while the theme lasts 1 s. Without the
    // loop the source could end and be back at 0 before a round saw it move.
    source->setLoop(true);
    source->play();
    // Wait (bounded) for the device thread to report the play head moving.
    for (int i = 0; i < 500 && source->time() <= 0.0f; ++i) {
        world.runFrame(frame60);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_GT(source->time(), 0.0f);
    EXPECT_TRUE(source->isPlaying());
    source->stop();
    world.runFrame(frame60);
    EXPECT_FALSE(source->isPlaying());
}

} // namespace
} // namespace bb::test
