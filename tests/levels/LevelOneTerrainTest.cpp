/*
 * Checks the terrain pieces of level 1 in place: the lesson panels, the lever with its platform,
 * the falling ledge and the rock. A LevelOne loads the scene and finds the hero; a case then sets
 * him down near a piece and walks him by setting his horizontal axis directly, without an input
 * script. Time passes only through game.frames, so waits are counted in frames, and every wait has
 * a limit, so a piece that never moves ends the case instead of hanging it.
 */
#include "engine/physics/RigidBody.h"
#include "game/level/FallenRock.h"
#include "game/level/FallingPlatformScript.h"
#include "game/level/LeverScript.h"
#include "game/level/MovingPlatform.h"
#include "game/player/PlayerController.h"
#include "tests/support/GameWorld.h"

#include <gtest/gtest.h>

namespace bb::test {
namespace {

/// Level 1 as the game loads it, with the hero put down where a case begins.
struct LevelOne {
    LevelOne() {
        addLevelSceneLoader(game.world);
        std::string error;
        // An ASSERT cannot be used in a constructor, so a failed load is only recorded here. That
        // is why each case asserts the hero before it uses him.
        EXPECT_TRUE(game.world.loadBuildList(error) && game.world.loadScene(1, error)) << error;
        game.frames(1);
        hero = game.world.findObjectOfType<PlayerController>();
    }
    void putHero(float x, float y) {
        // Only x and y change; z stays as the scene set it. The half second of frames afterwards
        // lets him settle before a case goes on.
        hero->transform().setLocalPosition({x, y, hero->transform().localPosition().z});
        game.frames(30);
    }
    /// Walks (1 right, -1 left, 0 stands) for the frames, or until `until` holds.
    template <class F> int walk(float axis, int frames, F until) {
        hero->SetHorizontalAxis(axis);
        int i = 0;
        // The condition is tested before each frame, so a walk whose goal already holds takes 0
        // frames, and a result equal to `frames` can mean the limit was hit.
        for (; i < frames && !until(); ++i) {
            game.frames(1);
        }
        // Without this the hero would keep walking through the frames a case runs next.
        hero->SetHorizontalAxis(0);
        return i;
    }
    GameWorld game;
    Ref<PlayerController> hero;
};

TEST(LevelOneTerrain, TheFirstLessonsShowAsTheHeroMeetsThem) {
    LevelOne level;
    ASSERT_TRUE(level.hero);
    level.game.frames(60);
    GameObject* walk = level.game.world.find("Tutorial_Walk_Panel");
    ASSERT_NE(walk, nullptr) << "the walking lesson shows at the start";
    // Stops short of the first gap, which begins near x 22, so the jump lesson is checked with the
    // hero still before it.
    level.walk(1, 240, [&] { return level.hero->transform().position().x > 19; });
    level.game.frames(30);
    EXPECT_NE(level.game.world.find("Tutorial_Jump_Panel"), nullptr) << "before the first pit";
    EXPECT_EQ(level.game.world.find("Tutorial_Walk_Panel"), nullptr) << "one lesson at a time";
}

TEST(LevelOneTerrain, TheLeverBringsOutThePlatformThatCarriesTheHeroOverTheWidePit) {
    LevelOne level;
    ASSERT_TRUE(level.hero);
    level.putHero(128.2f, 4.1f);
    auto* lever = level.game.world.find("Lever_1")->getComponent<LeverScript>();
    EXPECT_EQ(level.game.world.find("Platform_1"), nullptr) << "hidden until the lever";
    level.walk(1, 120, [&] { return level.hero->transform().position().x > 130.3f; });
    EXPECT_TRUE(lever->isplayed());
    level.game.frames(60);
    auto* platform = level.game.world.findObjectOfType<MovingPlatform>();
    ASSERT_NE(platform, nullptr) << "the lever brought it out";
    // Wait at the edge for it to come back, then step on.
    int waited = 0;
    // The counter rises only while the platform is not yet in place, and it carries over into the
    // next two loops. If this wait takes 600 frames, 1800 of the 2400 are left for the turn and
    // the ride.
    while (!(platform->pointSelection == 0 && platform->transform().position().x < 133.5f) &&
           waited++ < 1200) {
        level.game.frames(1);
    }
    level.walk(1, 60, [&] { return level.hero->transform().position().x > 132.6f; });
    level.game.frames(20);
    while (platform->pointSelection == 0 && waited++ < 2400) {
        level.game.frames(1);
    }
    while (platform->pointSelection == 1 && waited++ < 2400) {
        level.game.frames(1);
        // Asserted on each frame of the ride, so the message gives the x at which he died.
        ASSERT_FALSE(level.hero->death_state())
            << "fell off at x " << level.hero->transform().position().x;
    }
    level.walk(1, 60, [&] { return level.hero->transform().position().x > 140; });
    level.game.frames(30);
    EXPECT_GT(level.hero->transform().position().x, 139.5f) << "across the pit";
    EXPECT_FALSE(level.hero->death_state());
}

TEST(LevelOneTerrain, TheLedgeOverThePitGivesWayAndTheRockFallsOnAHeroWhoStopsUnderIt) {
    struct Case {
        const char* what;
        Vec2 put;
        float walkTo; // walks right until past this x, then stops
    };
    // A walkTo of 0 leaves the hero where he was put, and the checks below use it to tell the
    // cases apart. Each case also shows that the other piece stayed still: the rock keeps gravity
    // scale 0 over the ledge case, and the ledge does not fall in the rock case.
    const Case cases[] = {
        {"standing on the falling ledge", {91, 5.1f}, 0},
        {"stopping under the rock", {123, 3.1f}, 126.2f},
    };
    for (const Case& c : cases) {
        LevelOne level;
        ASSERT_TRUE(level.hero);
        level.putHero(c.put.x, c.put.y);
        if (c.walkTo > 0) {
            level.walk(1, 120, [&] { return level.hero->transform().position().x > c.walkTo; });
        }
        auto* ledge = level.game.world.findObjectOfType<FallingPlatformScript>();
        auto* rock = level.game.world.findObjectOfType<FallenRock>();
        ASSERT_TRUE(ledge && rock);
        bool died = false;
        // Stops on the first dead frame, so the ledge and the rock are checked as they were at the
        // moment of death.
        for (int i = 0; i < 240 && !died; ++i) {
            level.game.frames(1);
            died = level.hero->death_state();
        }
        EXPECT_TRUE(died) << c.what;
        EXPECT_EQ(ledge->isfalling, c.walkTo == 0) << c.what;
        EXPECT_EQ(rock->gameObject().getComponent<RigidBody>()->gravityScale(),
                  c.walkTo > 0 ? 1.0f : 0.0f)
            << c.what;
    }
}

} // namespace
} // namespace bb::test
