#include "game/level/MovingPlatform.h"

#include "engine/physics/RigidBody.h"
#include "game/player/PlayerController.h"
#include "tests/support/GameWorld.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace bb::test {
namespace {

/// A platform template placed with waypoints made for the case.
struct Loop {
    Loop(const std::vector<Vec2>& at, int first, Vec2 start, float speed = 2) {
        for (std::size_t i = 0; i < at.size(); ++i) {
            GameObject& p = game.world.createObject("waypoint " + std::to_string(i));
            p.transform().setLocalPosition({at[i].x, at[i].y, 0});
            waypoints.emplace_back(&p);
        }
        Ref<GameObject> o =
            game.world.instantiate(TemplateRef{"MovingPlatform"}, {start.x, start.y, 0});
        platform = o->getComponent<MovingPlatform>();
        platform->points = waypoints;
        platform->pointSelection = first;
        platform->moveSpeed = speed;
    }
    Vec2 at() const { return platform->transform().position().xy(); }
    GameWorld game;
    std::vector<Ref<GameObject>> waypoints;
    Ref<MovingPlatform> platform;
};

TEST(MovingPlatform, TravelsItsWaypointsInOrderFromTheChosenOneAndMirrorsAtEach) {
    struct Case {
        int count;
        int first;
        std::vector<int> order; // the waypoints reached, in turn
    };
    const Case cases[] = {
        {2, 0, {0, 1, 0, 1}},
        {2, 1, {1, 0, 1}},
        {4, 2, {2, 3, 0, 1, 2}},
        {3, 0, {0, 1, 2, 0}},
    };
    for (const Case& c : cases) {
        std::vector<Vec2> at;
        for (int i = 0; i < c.count; ++i) {
            at.push_back({static_cast<float>(i * 3), static_cast<float>(i % 2)});
        }
        // Starting away from every waypoint, so that the first arrival is a real one.
        Loop loop(at, c.first, {-2, 0.5f}, 6);
        std::vector<int> reached;
        float scaleX = loop.platform->transform().localScale().x;
        for (int frame = 0; frame < 600 && reached.size() < c.order.size(); ++frame) {
            loop.game.frames(1);
            const float now = loop.platform->transform().localScale().x;
            if (now != scaleX) {
                scaleX = now;
                // Mirrored: it stands on the waypoint it just reached.
                for (int i = 0; i < c.count; ++i) {
                    if (loop.at() == at[static_cast<std::size_t>(i)]) {
                        reached.push_back(i);
                    }
                }
            }
        }
        EXPECT_EQ(reached, c.order) << c.count << " waypoints from " << c.first;
    }
}

TEST(MovingPlatform, NeverPassesItsTargetAndStandsStillWhileTheGameIsPaused) {
    Loop loop({{0, 0}, {10, 0}}, 1, {0, 0}, 4);
    loop.game.frames(30);
    const float x = loop.at().x;
    EXPECT_NEAR(x, 2.0f, 0.05f) << "half a second at 4 units a second";
    loop.game.world.time().setTimeScale(0);
    loop.game.frames(60);
    EXPECT_EQ(loop.at().x, x) << "frozen at time scale 0";
    loop.game.world.time().setTimeScale(1);
    loop.game.frames(300);
    EXPECT_GE(loop.at().x, 0.0f);
    EXPECT_LE(loop.at().x, 10.0f);
}

/// What stands on a platform moves with it, at any frame rate: the hero, and a plain crate.
TEST(MovingPlatform, WhatStandsOnItRidesItWithoutSlidingOrJitterAtAnyFrameRate) {
    struct Case {
        float fps;
        Vec2 to; // the far waypoint; the platform starts at (0, 0) and turns there when it is
                 // within two seconds' travel
        const char* rider;
    };
    const Case cases[] = {
        {30, {8, 0}, "Hero"},  {60, {8, 0}, "Hero"},    {144, {8, 0}, "Hero"},
        {30, {0, 6}, "Hero"},  {144, {0, -6}, "Hero"},  {60, {6, 3}, "Hero"},
        {30, {8, 0}, "crate"}, {144, {-6, 0}, "crate"},
    };
    for (const Case& c : cases) {
        Loop loop({{0, 0}, c.to}, 1, {0, 0}, 2.5f);
        GameObject* rider = nullptr;
        if (std::string(c.rider) == "Hero") {
            rider = loop.game.world.instantiate(TemplateRef{"Hero"}, {0.3f, 0.3f, 0}).get();
        } else {
            rider = &loop.game.world.createObject("crate");
            rider->transform().setLocalPosition({0.3f, 0.8f, 0});
            rider->addComponent<RigidBody>();
            rider->addComponent<BoxCollider>()->setSize({0.8f, 0.8f});
        }
        const float dt = 1.0f / c.fps;
        // Settle onto the platform first, while it is still near its start.
        loop.platform->moveSpeed = 0;
        loop.game.frames(static_cast<int>(c.fps), dt);
        loop.platform->moveSpeed = 2.5f;
        // Where both are drawn: between their last two physics steps, as the player sees them.
        auto drawnOffset = [&] {
            const float alpha = loop.game.world.time().interpolation();
            return drawnPosition(*rider, alpha).xy() -
                   drawnPosition(loop.platform->gameObject(), alpha).xy();
        };
        const Vec2 offset = drawnOffset();
        // The platform's top is 0.25 above its centre; the crate's centre 0.4 above its base.
        const float standing = 0.25f + (rider->name() == "crate" ? 0.4f : 0.0f);
        ASSERT_NEAR(offset.y, standing, 0.05f) << c.fps << " fps: the rider stands on the top";
        float worst = 0;
        float farthest = 0;
        for (int i = 0; i < static_cast<int>(2 * c.fps); ++i) {
            loop.game.frames(1, dt);
            const Vec2 now = drawnOffset();
            farthest = std::max(farthest, loop.at().length());
            worst = std::max({worst, std::abs(now.x - offset.x), std::abs(now.y - offset.y)});
        }
        EXPECT_LT(worst, 0.05f) << c.rider << " at " << c.fps << " fps toward (" << c.to.x << ", "
                                << c.to.y << ")";
        EXPECT_GT(farthest, 3.9f) << "the platform did travel";
    }
}

} // namespace
} // namespace bb::test
