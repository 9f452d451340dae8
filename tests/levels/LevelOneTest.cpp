/*
 * Plays level 1 from input scripts and checks the outcome: where the hero stands and faces after
 * jumping the first gap and turning back, and that the camera's view stays inside the LevelBounds.
 * The scripts run on their own clock, so the frame counts here have to fit their timing.
 */
#include "engine/render/Camera.h"
#include "engine/render/LevelBounds.h"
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
    EXPECT_FLOAT_EQ(hero->transform().localScale().x, PlayerController::baseScaleX)
        << "starts facing right";
    // With the frame above this makes 240, or 4 s at 60 fps.
    game.frames(239);
    const Vec3 across = hero->transform().position();
    EXPECT_GT(across.x, 25) << "over the gap between x 22 and 25";
    EXPECT_GT(across.y, 2.5f) << "on ground, not in the gap";
    game.frames(180);
    const Vec3 back = hero->transform().position();
    // He may go on a little to the right before he turns, hence the slack of 8.
    EXPECT_LT(back.x, across.x + 8);
    EXPECT_GT(back.x, 25);
    EXPECT_TRUE(hero->grounded());
    EXPECT_LT(hero->transform().localScale().x, 0) << "facing left after walking back";
}

TEST(LevelOne, TheCameraNeverShowsPastTheMapsSidesOrBottom) {
    GameWorld game;
    std::string error;
    ASSERT_TRUE(game.playLevel(1, "levels/level01_show.txt", error)) << error;
    game.frames(1);
    auto* bounds = game.world.findObjectOfType<LevelBounds>();
    ASSERT_NE(bounds, nullptr) << "the map's extent";
    EXPECT_EQ(bounds->min, (Vec2{0, 0}));
    EXPECT_GT(bounds->max.x, 50);
    // 16:9, 4:3 and about 21:9, because the shape of the screen changes how much of the map is
    // seen.
    for (const Vec2 screen : {Vec2{1920, 1080}, Vec2{1024, 768}, Vec2{2560, 1080}}) {
        Camera* camera = Camera::main(game.world);
        ASSERT_NE(camera, nullptr);
        camera->setScreenSize(screen);
        for (int i = 0; i < 4 * 60; ++i) {
            game.frames(1);
            const Rect seen = camera->visibleRect();
            // The small margin allows for float rounding at the map's edge.
            ASSERT_GE(seen.minX, bounds->min.x - 1e-3f) << screen.x << " wide, frame " << i;
            ASSERT_LE(seen.maxX, bounds->max.x + 1e-3f) << screen.x << " wide, frame " << i;
            ASSERT_GE(seen.minY, bounds->min.y - 1e-3f) << screen.x << " wide, frame " << i;
        }
    }
}

} // namespace
} // namespace bb::test
