/*
 * Records the music frame by frame during scripted runs and checks the recording afterwards.
 * sample() copies one frame's state, runOf() picks out the frames of one clip in one status, and
 * ease() gives the level expected at a time since a fade began. Because samples hold values and no
 * pointers, they stay usable after the scene they came from is gone. Times are game time, so a
 * fade interrupted by a pause can be checked against the same curve as one that is not.
 */
#include "engine/audio/AudioModule.h"
#include "game/audio/MusicManager.h"
#include "game/audio/MusicPlayer.h"
#include "game/level/FinishLevelScript.h"
#include "game/menus/GameManager.h"
#include "game/player/PlayerController.h"
#include "game/progress/SaveSystem.h"
#include "tests/support/GameWorld.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace bb::test {
namespace {

using Status = MusicPlayer::MusicPlayerStatus;

// One frame's state. `level` is the player's own fade level and `volMusic` the mixer's setting for
// the music group; they are kept apart because the finish changes the second while a fade moves
// the first.
struct Sample {
    double t = 0;
    int scene = -1;
    std::string clip;
    Status status = Status::Playing;
    float level = 0;
    float volMusic = 0;
    bool finished = false;
};

Sample sample(World& world) {
    Sample s;
    s.t = world.time().time();
    s.scene = world.activeSceneIndex();
    // Without a player the defaults stand, and without a source or clip the name is empty, so such
    // a frame matches no named clip in runOf.
    if (MusicPlayer* player = MusicManager::mp.get()) {
        AudioSource* source = player->source();
        s.clip = source != nullptr && source->clip() ? source->clip()->name() : "";
        s.status = player->status;
        s.level = player->level();
    }
    world.module<AudioModule>()->mixer().getFloat("volMusic", s.volMusic);
    auto* finish = world.findObjectOfType<FinishLevelScript>();
    s.finished = finish != nullptr && finish->finished();
    return s;
}

// Rises from 0 to 1 over `seconds`; a fade-out is checked against 1 minus this.
float ease(double since, float seconds) {
    return MusicPlayer::cubicInOut(static_cast<float>(since), 0, 1, seconds);
}

// Samples of `clip` with `status`, and when the first of them was taken.
std::vector<Sample> runOf(const std::vector<Sample>& all, const std::string& clip, Status status,
                          double& start) {
    // Matches from separate stretches end up in one list. The menu's theme can fade in both at the
    // start and on the return, and `start` then belongs to the first time only.
    std::vector<Sample> out;
    for (const Sample& s : all) {
        if (s.clip == clip && s.status == status) {
            out.push_back(s);
        }
    }
    // -1 marks that nothing matched, so the size of the result has to be checked as well.
    start = out.empty() ? -1 : out.front().t;
    return out;
}

// The menu's theme gives way to the story's; level 1 eases that out and its own first track in
// along the cubic curve, 2 s each; the finish silences the music group, and the menu brings it
// back with its theme.
TEST(MusicShow, MenuThemeCrossFadeToLevelOneFinishSilenceAndBackInTheMenu) {
    SaveSystem::ResetProgress();
    GameManager::num = 0;
    GameWorld game;
    std::string error;
    ASSERT_TRUE(game.playLevel(0, "levels/menu_story_finish.txt", error)) << error;
    std::vector<Sample> samples;
    auto run = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            game.frames(1);
            samples.push_back(sample(game.world));
        }
    };
    // 8.5 s, enough for the menu and the story to lead into level 1.
    run(60 * 8 + 30);
    ASSERT_EQ(game.world.activeSceneIndex(), 1);
    // Placed near the finish, as the menu loop test does; the music does not mind.
    game.world.findObjectOfType<PlayerController>()->transform().setLocalPosition({150, 4.5f, 0});
    // 9.5 s more, for the finish and the way back to the menu.
    run(60 * 6 + 60 + 150);
    ASSERT_EQ(game.world.activeSceneIndex(), 0) << "back in the menu";

    double menuIn = 0, menuOut = 0, storyOut = 0, levelIn = 0;
    const auto menuFadeIn = runOf(samples, "menu", Status::FadingIn, menuIn);
    const auto menuFadeOut = runOf(samples, "menu", Status::FadingOut, menuOut);
    const auto storyFadeOut = runOf(samples, "story", Status::FadingOut, storyOut);
    const auto levelFadeIn = runOf(samples, "forest_1", Status::FadingIn, levelIn);
    ASSERT_FALSE(menuFadeIn.empty() || menuFadeOut.empty() || storyFadeOut.empty() ||
                 levelFadeIn.empty());
    EXPECT_EQ(menuFadeOut.front().scene, 11) << "the story's start asks for its theme";
    EXPECT_EQ(storyFadeOut.front().scene, 1) << "the level's start asks for its track";
    // States are seen only once a frame, so the change may show up to one frame off.
    EXPECT_NEAR(levelIn - storyOut, 2, 1.0 / 60 + 1e-6) << "a 2 s fade-out, then the fade-in";
    for (const Sample& s : storyFadeOut) {
        EXPECT_NEAR(s.level, 1 - ease(s.t - storyOut, 2), 0.01f) << "story out at " << s.t;
    }
    for (const Sample& s : levelFadeIn) {
        EXPECT_NEAR(s.level, ease(s.t - levelIn, 2), 0.01f) << "level in at " << s.t;
    }
    // Two seconds are 120 frames at 60 fps; the lower bound leaves room at both ends of the fade.
    EXPECT_GT(levelFadeIn.size(), 110u) << "two seconds of frames sampled";

    bool sawFinish = false;
    // From the frame the finish is reached, each sample with it must be silent; before that, the
    // level must play at the saved volume. sawFinish guards against a run in which no sample
    // caught the finish.
    for (const Sample& s : samples) {
        if (s.finished) {
            sawFinish = true;
            EXPECT_EQ(s.volMusic, -100.0f) << "the finish silences the music at " << s.t;
        } else if (s.scene == 1) {
            EXPECT_EQ(s.volMusic, SaveSystem::musicvolume);
        }
    }
    EXPECT_TRUE(sawFinish);
    const Sample last = samples.back();
    EXPECT_EQ(last.volMusic, SaveSystem::musicvolume) << "the menu restores the music level";
    EXPECT_EQ(last.clip, "menu");
    EXPECT_GT(last.level, 0.0f);
    SaveSystem::ResetProgress();
}

TEST(MusicShow, ThePausePanelStandsTheLevelsFadeInStill) {
    GameWorld game;
    std::string error;
    ASSERT_TRUE(game.playLevel(1, "levels/music_pause.txt", error)) << error;
    // Samples are sorted by time scale, where 0 means the game is paused.
    std::vector<Sample> paused;
    std::vector<Sample> running;
    for (int i = 0; i < 60 * 4; ++i) {
        game.frames(1);
        (game.world.time().timeScale() == 0 ? paused : running).push_back(sample(game.world));
    }
    ASSERT_GT(paused.size(), 80u);
    for (const Sample& s : paused) {
        // Compared exactly, since a fade that stands still must not change by even one step.
        EXPECT_EQ(s.level, paused.front().level) << "held while paused";
        EXPECT_EQ(s.status, Status::FadingIn);
    }
    // A level between 0 and 0.5 shows that the pause came in the first half of the fade, so what
    // is held is a fade under way.
    EXPECT_GT(paused.front().level, 0.0f);
    EXPECT_LT(paused.front().level, 0.5f);
    double start = 0;
    const auto fade = runOf(running, "forest_1", Status::FadingIn, start);
    EXPECT_GT(fade.size(), 110u) << "two seconds of game time, around the pause";
    for (const Sample& s : fade) {
        // Game time does not advance in the pause, so the curve goes on from where it stopped and
        // needs no correction for the time spent paused.
        EXPECT_NEAR(s.level, ease(s.t - start, 2), 0.01f) << "on game time at " << s.t;
    }
    EXPECT_EQ(running.back().status, Status::Playing);
    EXPECT_EQ(running.back().level, 1.0f);
}

} // namespace
} // namespace bb::test
