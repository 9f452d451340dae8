#include "game/player/PlayerController.h"
#include "tests/support/GameWorld.h"

#include <gtest/gtest.h>

namespace bb::test {
namespace {

TEST(LevelOne, WalkRightJumpTheFirstGapAndWalkBack) {
    GameWorld game;
    std::string error;
    ASSERT_TRUE(game.playLevel(1, "levels/level01_walk.txt", error)) << error;
    game.frames(1);
    auto* hero = game.world.findObjectOfType<PlayerController>();
    ASSERT_NE(hero, nullptr);
    EXPECT_FLOAT_EQ(hero->transform().localScale.x, PlayerController::baseScaleX)
        << "starts facing right";
    game.frames(239);
    const Vec3 across = hero->transform().position();
    EXPECT_GT(across.x, 25) << "over the gap between x 22 and 25";
    EXPECT_GT(across.y, 2.5f) << "on ground, not in the gap";
    game.frames(180);
    const Vec3 back = hero->transform().position();
    EXPECT_LT(back.x, across.x + 8);
    EXPECT_GT(back.x, 25);
    EXPECT_TRUE(hero->grounded());
    EXPECT_LT(hero->transform().localScale.x, 0) << "facing left after walking back";
}

} // namespace
} // namespace bb::test
