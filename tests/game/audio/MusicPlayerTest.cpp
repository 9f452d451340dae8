/*
 * Checks how music fades, switches, stops and answers to pauses, focus and volume changes. The
 * easing curve is tested first on its own, since the later tests use it to work out the level they
 * expect. Those tests send requests through MusicManager, advance the world by frames, counting 60
 * to the second, and then read the player's status, level and waiting clip, or the mixer's voices.
 * The last test loads small maps to check how a placed music switcher is validated.
 */
#include "game/audio/MusicPlayer.h"

#include "engine/platform/AppEvents.h"
#include "game/audio/MusicManager.h"
#include "game/audio/MyMusicChangeScript.h"
#include "tests/engine/audio/AudioFixtures.h"
#include "tests/support/GameWorld.h"
#include "tests/support/MapCheck.h"

#include <set>

namespace bb::test {
namespace {

using Status = MusicPlayer::MusicPlayerStatus;

TEST(CubicInOut, EndsAtItsBoundsFlatAtBothAndSymmetric) {
    const struct {
        float b, c, d;
    } rows[] = {{0, 1, 2}, {1, -1, 2}, {0.3f, 0.2f, 1}, {0, 0.25f, 3}};
    // The row {1, -1, 2} runs from 1 down to 0 over 2 seconds, with 0.5 at 1 second.
    for (const auto& r : rows) {
        auto f = [&](float t) { return MusicPlayer::cubicInOut(t, r.b, r.c, r.d); };
        EXPECT_FLOAT_EQ(f(0), r.b);
        EXPECT_NEAR(f(r.d), r.b + r.c, 1e-6f);
        EXPECT_NEAR(f(r.d / 2), r.b + r.c / 2, 1e-6f) << "half way at half time";
        const float h = r.d * 1e-3f;
        // The slope is measured across the middle with a step of a thousandth of the duration. For
        // {0, 1, 2} it should be 3 * 1 / 2 = 1.5.
        const float middleSlope = (f(r.d / 2 + h) - f(r.d / 2 - h)) / (2 * h);
        EXPECT_NEAR(middleSlope, 3 * r.c / r.d, std::abs(r.c / r.d) * 3e-2f) << "steepest there";
        EXPECT_LT(std::abs((f(h) - f(0)) / h), std::abs(middleSlope) * 1e-4f) << "flat start";
        EXPECT_LT(std::abs((f(r.d) - f(r.d - h)) / h), std::abs(middleSlope) * 1e-4f) << "flat end";
        // Two points equally far from the middle must add up to twice the middle value: for {0.3,
        // 0.2, 1} that is 0.8 at any t.
        for (float t = 0; t <= r.d; t += r.d / 16) {
            EXPECT_NEAR(f(t) + f(r.d - t), 2 * r.b + r.c, 1e-5f) << "t " << t;
        }
    }
}

class MusicWorld : public ::testing::Test {
  protected:
    // Starts with an empty log, so that a message found later was written during this test.
    void SetUp() override { Log::clear(); }

    Mixer& mixer() { return world().module<AudioModule>()->mixer(); }
    World& world() { return game.world; }
    MusicPlayer& player() { return MusicManager::getMusicPlayer(world()); }
    AudioSource& source() { return *player().source(); }
    std::string clipName() { return source().clip() ? source().clip()->name() : ""; }
    double now() { return world().time().time(); }
    void frames(int n) { game.frames(n); }
    // Rounded, not cut off, so that 1.05 s gives 63 frames even if the product comes out slightly
    // below.
    void runFor(double seconds) { frames(static_cast<int>(std::lround(seconds * 60))); }
    // The level a fade of `d` seconds that began at `start` gives now.
    float fadeInLevel(double start, float d) {
        // The rising level from 0 to 1; for a fade-out the tests take 1 minus this.
        return MusicPlayer::cubicInOut(static_cast<float>(now() - start), 0, 1, d);
    }
    // Returns the first voice in the music group. With none it records a failure that does not
    // stop the test, and the caller goes on with a default record.
    Mixer::VoiceInfo musicVoice() {
        for (const auto& v : mixer().voices()) {
            if (v.group == AudioGroup::Music) {
                return v;
            }
        }
        ADD_FAILURE() << "no voice in the music group";
        return {};
    }

    GameWorld game;
    Asset<AudioClip> forest = constantClip(30, 0.5f, "forest_1");
    Asset<AudioClip> desert = constantClip(30, 0.5f, "desert_1");
    Asset<AudioClip> boss = constantClip(30, 0.5f, "boss_1");
};

TEST_F(MusicWorld, FromSilenceTheTrackFadesInAlongTheCurveInTheMusicGroup) {
    MusicManager::play(world(), forest, 2, 2);
    const double start = now();
    EXPECT_EQ(player().status, Status::FadingIn);
    EXPECT_EQ(MusicManager::me->name(), "Music Emitter - forest_1");
    EXPECT_TRUE(source().loop());
    float worst = 0;
    // 119 frames stop just short of the 2 seconds, so the fade is still running after the loop.
    // Index 59 is the 60th frame, at 1 second.
    for (int i = 0; i < 119; ++i) {
        frames(1);
        worst = std::max(worst, std::abs(player().level() - fadeInLevel(start, 2)));
        if (i == 59) {
            EXPECT_NEAR(now() - start, 1, 1e-4);
            EXPECT_NEAR(player().level(), 0.5f, 0.005f) << "half at 1 s";
        }
    }
    EXPECT_LT(worst, 1e-4f);
    EXPECT_EQ(player().status, Status::FadingIn);
    // Frame 120 lands on the end of the fade itself; one more keeps rounding of the time from
    // deciding the result.
    frames(2);
    EXPECT_EQ(player().status, Status::Playing);
    EXPECT_EQ(player().level(), 1.0f);
    const Mixer::VoiceInfo voice = musicVoice();
    EXPECT_EQ(voice.clip, "forest_1");
    mixer().setFloat("volMusic", -100);
    EXPECT_EQ(musicVoice().gain, 0.0f) << "the finish's silence reaches the music";
}

TEST_F(MusicWorld, WhileSoundingTheOldTrackEasesOutStopsAndTheNewOneEasesIn) {
    // With no fade times the first track reaches full level at once, so the next request meets a
    // steadily sounding one.
    MusicManager::play(world(), forest, 0, 0);
    frames(2);
    MusicManager::play(world(), desert, 2, 2);
    const double start = now();
    EXPECT_EQ(player().status, Status::FadingOut);
    EXPECT_EQ(player().nextclip, desert);
    bool sawSwitch = false;
    double switchedAt = 0;
    // Room for 2 s out and 2 s in, plus a few frames for the switch. Each frame is the old track
    // falling, the first frame of the new one, or the new one rising; once that has settled, only
    // the lack of a gap is checked.
    while (now() - start < 4.2) {
        frames(1);
        ASSERT_TRUE(source().isPlaying()) << "no gap at " << now() - start << " s";
        if (clipName() == "forest_1") {
            EXPECT_NEAR(player().level(), 1 - fadeInLevel(start, 2), 1e-4f);
        } else if (!sawSwitch) {
            sawSwitch = true;
            switchedAt = now();
            EXPECT_EQ(player().level(), 0.0f) << "the new track starts silent";
            EXPECT_NEAR(switchedAt - start, 2, 1.0 / 60 + 1e-6);
            EXPECT_LE(source().time(), 1.0f / 60 + 1e-3f) << "from its top";
        } else if (player().status == Status::FadingIn) {
            EXPECT_NEAR(player().level(), fadeInLevel(switchedAt, 2), 1e-4f);
        }
    }
    EXPECT_TRUE(sawSwitch);
    EXPECT_EQ(clipName(), "desert_1");
    EXPECT_EQ(player().status, Status::Playing);
    EXPECT_EQ(player().level(), 1.0f);
}

TEST_F(MusicWorld, ARequestDuringAFadeOutRestartsItFromFullWithTheNewTrackWaiting) {
    MusicManager::play(world(), forest, 0, 0);
    frames(2);
    MusicManager::play(world(), desert, 2, 2);
    // Half of the fade-out has passed, so the level is near 0.5 and a jump back to full can be
    // told apart.
    runFor(1);
    EXPECT_LT(player().level(), 0.6f);
    // Boss takes the place of desert as the waiting track; there is room for one, not a queue.
    MusicManager::play(world(), boss, 2, 2);
    frames(1);
    EXPECT_GT(player().level(), 0.999f) << "the fade-out starts again from full";
    EXPECT_EQ(player().nextclip, boss);
    std::set<std::string> heard;
    // 300 frames are 5 s, longer than the restarted 2 s out and 2 s in together, so every track
    // that will sound has been heard.
    for (int i = 0; i < 300; ++i) {
        frames(1);
        heard.insert(clipName());
    }
    EXPECT_EQ(heard, (std::set<std::string>{"forest_1", "boss_1"})) << "desert never plays";
}

TEST_F(MusicWorld, ARequestDuringAFadeInTurnsIntoAFadeOutFromFull) {
    MusicManager::play(world(), forest, 2, 2);
    runFor(1);
    EXPECT_NEAR(player().level(), 0.5f, 0.01f);
    // The level is only half way up here, but the fade-out does not go on from there: it starts at
    // full.
    MusicManager::play(world(), desert, 1, 1);
    EXPECT_EQ(player().status, Status::FadingOut);
    frames(1);
    EXPECT_GT(player().level(), 0.99f);
    // 64 frames since the request, just past the 1 s fade-out, so the new track has barely begun
    // its own.
    runFor(1.05);
    EXPECT_EQ(clipName(), "desert_1");
    EXPECT_EQ(player().status, Status::FadingIn);
}

TEST_F(MusicWorld, StopFadesOutAndAWaitingTrackStillStartsAfterIt) {
    MusicManager::play(world(), forest, 0, 0);
    frames(2);
    MusicManager::stop(world(), 3);
    runFor(1.5);
    EXPECT_NEAR(player().level(), 0.5f, 0.01f);
    // 3.1 s in all, past the end of the 3 s fade.
    runFor(1.6);
    EXPECT_FALSE(source().isPlaying());
    EXPECT_EQ(player().status, Status::Playing) << "Playing also means stopped";
    EXPECT_EQ(player().level(), 0.0f);

    MusicManager::play(world(), forest, 0, 0);
    frames(2);
    MusicManager::play(world(), desert, 2, 2);
    runFor(1);
    // Desert is already waiting. The stop swaps the running 2 s fade for its own 3 s one but
    // leaves the waiting track in place.
    MusicManager::stop(world(), 3);
    frames(1);
    EXPECT_GT(player().level(), 0.99f) << "the stop's fade-out runs from full";
    // Together with the frame above this is 2.92 s, still inside the 3 s; the next 0.2 s go past
    // it.
    runFor(2.9);
    EXPECT_EQ(clipName(), "forest_1");
    runFor(0.2);
    EXPECT_EQ(clipName(), "desert_1") << "the waiting track starts after the stop";
    EXPECT_EQ(player().status, Status::FadingIn);
}

TEST_F(MusicWorld, APausedGameStandsTheFadeStillWhileTheMusicSounds) {
    MusicManager::play(world(), forest, 2, 2);
    runFor(0.5);
    const float held = player().level();
    world().time().setTimeScale(0);
    runFor(3);
    // Compared exactly: with the time scale at 0 the fade must not move at all.
    EXPECT_EQ(player().level(), held);
    EXPECT_TRUE(source().isPlaying());
    world().time().setTimeScale(1);
    // 0.5 s before and 0.5 s after the pause make 1 s of the 2 s fade; the 3 s in between do not
    // count.
    runFor(0.5);
    EXPECT_NEAR(player().level(), 0.5f, 0.01f) << "a second of game time in";
}

TEST_F(MusicWorld, SmoothVolumeChanges) {
    MusicManager::play(world(), forest, 0, 0);
    frames(2);
    MusicManager::setVolume(world(), 0.25f, 3);
    runFor(1.5);
    // Half way from 1 to 0.25 is 0.625.
    EXPECT_NEAR(player().level(), 0.625f, 0.01f);
    runFor(1.6);
    EXPECT_EQ(player().level(), 0.25f);

    MusicManager::setVolume(world(), 2, 0);
    EXPECT_EQ(player().level(), 1.0f) << "clamped, at once while steady";

    MusicManager::setVolume(world(), 0.3f, 0);
    MusicManager::setVolume(world(), 0.5f, 1);
    float highest = 0;
    // 80 frames outlast the 1 s change. The level must neither dip below its start of 0.3 nor pass
    // its target of 0.5.
    for (int i = 0; i < 80; ++i) {
        frames(1);
        highest = std::max(highest, player().level());
        EXPECT_GE(player().level(), 0.3f);
    }
    EXPECT_EQ(highest, 0.5f);

    MusicManager::play(world(), desert, 1, 1);
    // The 5 s change could not be over after 2.2 s, but the two 1 s fades are. Reaching exactly
    // 0.4 shows that the track fade took over the target.
    MusicManager::setVolume(world(), 0.4f, 5);
    runFor(2.2);
    EXPECT_FALSE(player().smoothVolume) << "the fade wins";
    EXPECT_EQ(player().status, Status::Playing);
    EXPECT_EQ(player().level(), 0.4f) << "and ends at the new target";
}

TEST_F(MusicWorld, ANameWithNoClipIsLoggedAndChangesNothing) {
    MusicManager::play(world(), forest, 0, 0);
    frames(2);
    // Given a name instead of a clip, the request has to find the track first; when that fails no
    // fade may begin.
    MusicManager::play(world(), "no_such_track", 1, 1);
    EXPECT_TRUE(logHas("Could not find music \"no_such_track\" in Resources folder."));
    EXPECT_EQ(player().status, Status::Playing);
    EXPECT_EQ(clipName(), "forest_1");
    MusicManager::play(world(), "menu", 0, 0);
    runFor(0.1);
    EXPECT_EQ(clipName(), "menu") << "a shipped track by its name";
    EXPECT_TRUE(source().clip()->streamed());
}

TEST_F(MusicWorld, LosingFocusFadesTheMusicToSilenceInRealTimeAndFocusBringsItBack) {
    MusicManager::play(world(), forest, 0, 0);
    frames(2);
    auto* events = world().module<AppEvents>();
    ASSERT_NE(events, nullptr);
    events->post(AppEvent::FocusLost);
    // With game time standing still, only real time can move the focus level: about 0.5 after 0.25
    // s and 0 after 0.55 s.
    world().time().setTimeScale(0); // the hero pauses the game
    runFor(0.25);
    EXPECT_NEAR(player().focusLevel(), 0.5f, 0.05f);
    runFor(0.3);
    EXPECT_EQ(player().focusLevel(), 0.0f);
    // The voice falls silent through the focus level alone, so the fades' level is still there to
    // return to.
    EXPECT_EQ(musicVoice().volume, 0.0f);
    EXPECT_EQ(player().level(), 1.0f) << "the fades' own level is kept";
    events->post(AppEvent::FocusGained);
    runFor(0.6);
    EXPECT_EQ(player().focusLevel(), 1.0f);
    EXPECT_EQ(musicVoice().volume, 1.0f);
}

TEST_F(MusicWorld, TheSwitcherAsksForTheOtherTrackAtEightNinthsAndTheFirstLoopsUntilTheFade) {
    GameObject& holder = world().createObject("Music");
    auto* script = holder.addComponent<MyMusicChangeScript>();
    // The lengths put the requests at round times: 8/9 of 9 s is 8 s, and 8/9 of 4.5 s is 4 s.
    script->clip1 = constantClip(9, 0.5f, "forest_1");
    script->clip2 = constantClip(4.5f, 0.5f, "forest_2");
    frames(1);
    const double start = now();
    EXPECT_EQ(clipName(), "forest_1");
    // Stops two frames before the 8 s mark; the three frames further down pass it by one.
    runFor(8 - 2.0 / 60);
    EXPECT_EQ(player().status, Status::Playing);
    EXPECT_FALSE(player().nextclip);
    runFor(3.0 / 60);
    EXPECT_EQ(player().status, Status::FadingOut) << "asked at 8 of 9 s";
    EXPECT_EQ(player().nextclip, script->clip2);
    runFor(1.5); // past the track's end: it loops while it fades
    EXPECT_EQ(clipName(), "forest_1");
    EXPECT_TRUE(source().isPlaying());
    // About 9.52 s have gone by on a 9 s clip, so the looped position is near 0.52 s.
    EXPECT_NEAR(source().time(), now() - start - 9, 0.05);
    runFor(0.6);
    EXPECT_EQ(clipName(), "forest_2");
    // 8/9 of 4.5 s counted from its request at 8 s: just as its fade-in ends at 12 s.
    runFor(4 - 2.1 - 2.0 / 60);
    // In frames this is 478 + 3 + 90 + 36 + 112 = 719, or 11.98 s; the next four reach 12.05 s,
    // past the mark at 12 s.
    EXPECT_EQ(player().status, Status::FadingIn);
    EXPECT_FALSE(player().nextclip);
    runFor(4.0 / 60);
    EXPECT_EQ(player().status, Status::FadingOut);
    EXPECT_EQ(player().nextclip, script->clip1);
}

TEST(MusicInALevel, APlacedSwitcherNeedsBothTracksAndTheFilesMustBeThere) {
    MapCheck map;
    // Wraps the given properties, passed as raw JSON text, in one map object, so the cases differ
    // only in what they set.
    auto music = [](const std::string& properties) {
        return R"({"id": 9, "name": "Music", "type": "Music", "x": 480, "y": 288, "point": true,
                   "properties": [)" +
               properties + "]}";
    };
    const std::string first = R"({"name": "clip1", "type": "file",
                                  "value": "../audio/music/forest_1.ogg"})";
    const struct {
        std::string object;
        const char* message; // empty: loads
    } cases[] = {
        {music(first + R"(, {"name": "clip2", "type": "file",
                             "value": "../audio/music/forest_2.ogg"})"),
         ""},
        {music(first), "levels/m.tmj: object 9 'Music': property 'clip2': is not set"},
        {music(R"({"name": "clip1", "type": "file", "value": "../audio/music/nowhere.ogg"},
                  {"name": "clip2", "type": "file", "value": "../audio/music/forest_2.ogg"})"),
         "audio/music/nowhere.ogg"},
    };
    for (const auto& c : cases) {
        const std::string error = map.load(c.object);
        // Handled apart because a search for an empty text succeeds in any string and would let
        // every error pass.
        if (*c.message == '\0') {
            EXPECT_EQ(error, "") << c.object;
        } else {
            EXPECT_NE(error.find(c.message), std::string::npos) << c.object << "\ngot: " << error;
        }
    }
}

} // namespace
} // namespace bb::test
