/*
 * Plays input scripts on a test map to check the moving platform, ledge, lever and rock, then the
 * breakable crate and jar. The first test repeats one script at three frame rates and watches the
 * hero on each frame, catching events by comparing a state with its value on the frame before. The
 * second counts and measures the pieces at set times after a click and a touch. In both, the
 * TerrainData is declared before the GameWorld built on its folder, so it is also destroyed after
 * it.
 */
#include "engine/physics/PolygonCollider.h"
#include "engine/physics/RigidBody.h"
#include "game/level/FallenRock.h"
#include "game/level/FallingPlatformScript.h"
#include "game/level/LeverScript.h"
#include "game/level/MovingPlatform.h"
#include "game/player/PlayerController.h"
#include "tests/support/GameWorld.h"
#include "tests/support/TestMapData.h"

#include <cmath>
#include <gtest/gtest.h>
#include <optional>

namespace bb::test {
namespace {

/// The game's data with the terrain test map as its last scene.
struct TerrainData : TestMapData {
    TerrainData() : TestMapData("terrain_test.tmj") {}
};

// The position as a frame shows it, using the world's interpolation factor, so that drift between
// hero and platform is measured as it would be seen at each frame rate.
Vec2 drawn(Component& c) {
    return drawnPosition(c.gameObject(), c.world().time().interpolation()).xy();
}

TEST(TerrainMap, TheHeroRidesThePlatformDropsWithTheLedgeThrowsTheLeverAndDiesUnderTheRock) {
    // Each rate gets a fresh world, and frame counts scale with it: 17 s are 510, 1020 or 2448
    // frames.
    for (const float fps : {30.0f, 60.0f, 144.0f}) {
        TerrainData data;
        GameWorld game(data.root);
        std::string error;
        ASSERT_TRUE(game.playLevel(data.index, "levels/terrain_show.txt", error)) << error;
        game.frames(1);
        auto* hero = game.world.findObjectOfType<PlayerController>();
        auto* platform = game.world.findObjectOfType<MovingPlatform>();
        auto* ledge = game.world.findObjectOfType<FallingPlatformScript>();
        auto* lever = game.world.findObjectOfType<LeverScript>();
        auto* rock = game.world.findObjectOfType<FallenRock>();
        ASSERT_TRUE(hero && platform && ledge && lever && rock);
        const Vec2 start = hero->transform().position().xy();

        // From when the hero has stopped on the platform (stepping on, he slides a little
        // on its top) until it reaches the far side.
        int ridden = 0;
        float worstDrift = 0; // of the hero's x from the platform's, while standing on it
        // Empty until the first riding frame, whose offset becomes the reference. If he starts 0.3
        // right of the platform's centre and is later 0.32 right of it, the drift is 0.02.
        std::optional<float> rideOffset;
        bool onLedgeWhenItDropped = false;
        bool wasFalling = false;
        int deaths = 0;
        bool dead = false;
        bool revivedAtStart = false;
        const int frames = static_cast<int>(17 * fps);
        for (int i = 0; i < frames; ++i) {
            game.frames(1, 1.0f / fps);
            const Vec2 h = drawn(*hero);
            const Vec2 p = drawn(*platform);
            // Riding means grounded, near the platform's middle, about 0.25 above its position and
            // inside a time window. The window is 2.4 s long, at most about 144 frames at 60 fps,
            // of which more than 120 must count.
            const bool riding = hero->grounded() && std::abs(h.x - p.x) < 1.4f &&
                                std::abs(h.y - (p.y + 0.25f)) < 0.1f &&
                                game.world.time().time() > 4.5 && game.world.time().time() < 6.9;
            if (riding) {
                ++ridden;
                if (!rideOffset) {
                    rideOffset = h.x - p.x;
                }
                worstDrift = std::max(worstDrift, std::abs(h.x - p.x - *rideOffset));
            }
            // Only the frame on which the ledge starts to fall is looked at, since the hero may
            // leave it later.
            if (ledge->isfalling && !wasFalling) {
                const Vec2 l = ledge->transform().position().xy();
                onLedgeWhenItDropped = std::abs(h.x - l.x) < 1.1f && std::abs(h.y - l.y) < 0.6f;
            }
            wasFalling = ledge->isfalling;
            // Counts the change from alive to dead, so a death that lasts many frames counts once.
            if (hero->death_state() && !dead) {
                ++deaths;
            }
            // The opposite change, on the first frame he is alive again; only his x is compared
            // with the start.
            if (!hero->death_state() && dead) {
                revivedAtStart = std::abs(hero->transform().position().x - start.x) < 0.5f;
            }
            dead = hero->death_state();
        }
        EXPECT_GT(ridden, static_cast<int>(2.0f * fps)) << fps << " fps: rode across the pit";
        EXPECT_LT(worstDrift, 0.05f) << fps << " fps";
        EXPECT_TRUE(wasFalling) << fps << " fps: the ledge dropped";
        EXPECT_TRUE(onLedgeWhenItDropped) << fps << " fps";
        EXPECT_TRUE(lever->isplayed()) << fps << " fps";
        EXPECT_EQ(rock->gameObject().getComponent<RigidBody>()->gravityScale(), 1.0f);
        EXPECT_EQ(deaths, 1) << fps << " fps: the rock kills once";
        EXPECT_TRUE(revivedAtStart) << fps << " fps";
    }
}

TEST(TerrainMap, AClickAndATouchShatterTheCrateAndTheJarIntoPiecesThatFlyOutAndDropLater) {
    TerrainData data;
    GameWorld game(data.root);
    std::string error;
    ASSERT_TRUE(game.playLevel(data.index, "levels/terrain_shatter.txt", error)) << error;
    game.frames(1);
    // A Ref turns empty when its object is destroyed, which is how the checks below see that
    // something broke.
    Ref<GameObject> crate = game.world.find("Crate_0");
    Ref<GameObject> jar = game.world.find("Jar_0");
    Ref<GameObject> farCrate = game.world.find("Crate_1");
    ASSERT_TRUE(crate && jar && farCrate);
    // Taken now because the crate cannot be asked once it is broken.
    const Vec2 crateAt = crate->transform().position().xy();
    auto pieces = [&] { return game.world.findWithTag("Destroyable"); };
    game.frames(63); // past the click at 1.00 and the explosion's push, two steps later
    EXPECT_FALSE(crate) << "the click broke the crate";
    EXPECT_TRUE(jar) << "and nothing else";
    // Only the size of this list is used after more frames have run, as the pieces themselves may
    // change by then.
    const auto fromCrate = pieces();
    ASSERT_GE(fromCrate.size(), 8u);
    int outward = 0;
    for (GameObject* p : fromCrate) {
        const Vec2 away = p->transform().position().xy() - crateAt;
        const Vec2 v = p->getComponent<RigidBody>()->velocity();
        // A positive dot product means the piece moves away from the crate's old place. With away
        // (1, 2) and velocity (3, -1) it is 3 - 2 = 1, which counts. Of 8 pieces at least 5 must
        // do so.
        outward += v.x * away.x + v.y * away.y > 0 ? 1 : 0;
    }
    EXPECT_GT(outward, static_cast<int>(fromCrate.size()) / 2) << "the pieces fly outward";
    game.frames(60); // past the touch at 2.00
    EXPECT_FALSE(jar) << "the touch broke the jar";
    EXPECT_TRUE(farCrate) << "the crate far away stands";
    // Both kinds of pieces share one tag, so the jar's show only as a higher count.
    EXPECT_GT(pieces().size(), fromCrate.size());
    // Four more seconds, by which time the pieces that are left must have lost their colliders.
    game.frames(240);
    for (GameObject* p : pieces()) {
        EXPECT_EQ(p->getComponent<PolygonCollider>(), nullptr) << "colliders dropped later";
    }
}

} // namespace
} // namespace bb::test
