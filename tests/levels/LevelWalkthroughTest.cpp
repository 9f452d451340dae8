#include "engine/core/Log.h"
#include "game/level/FinishLevelScript.h"
#include "game/player/PlayerController.h"
#include "tests/support/GameWorld.h"

#include <gtest/gtest.h>

namespace bb::test {
namespace {

// Each level played through to its finish by a walkthrough script (made with
// tools/levels/walkthrough from tools/levels/routes/). A level edit that blocks the way, or a
// pit the hero can fall through, fails here.
struct Walkthrough {
    int scene;
    const char* script;
    float seconds; // the run's length: finished by then
};

class LevelWalkthrough : public ::testing::TestWithParam<Walkthrough> {};

TEST_P(LevelWalkthrough, ReachesTheFinishWithoutLeavingTheLevel) {
    const Walkthrough& w = GetParam();
    Log::clear();
    GameWorld game;
    std::string error;
    ASSERT_TRUE(game.playLevel(w.scene, w.script, error)) << error;
    game.frames(1);
    auto* hero = game.world.findObjectOfType<PlayerController>();
    auto* finish = game.world.findObjectOfType<FinishLevelScript>();
    ASSERT_TRUE(hero && finish);
    float lowest = hero->transform().position().y;
    for (int frame = 0; frame < static_cast<int>(w.seconds * 60) && !finish->finished(); ++frame) {
        game.frames(1);
        if (!hero->death_state()) {
            lowest = std::min(lowest, hero->transform().position().y);
        }
    }
    EXPECT_TRUE(finish->finished()) << "the hero is at " << hero->transform().position().x;
    EXPECT_GE(lowest, 0) << "alive below the map's bottom: fell out of the level";
    EXPECT_TRUE(Log::lines().empty()) << Log::lines().front();
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelWalkthrough,
                         ::testing::Values(Walkthrough{6, "levels/level06_walk.txt", 75},
                                           Walkthrough{7, "levels/level07_walk.txt", 75},
                                           Walkthrough{8, "levels/level08_walk.txt", 60},
                                           Walkthrough{9, "levels/level09_walk.txt", 75},
                                           Walkthrough{10, "levels/level10_walk.txt", 200}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.scene); });

} // namespace
} // namespace bb::test
