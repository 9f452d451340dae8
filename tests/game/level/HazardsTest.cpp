/*
 * Checks that fire, traps, bombs and cannons hurt the hero when they should, by the right amount,
 * and are removed on time. The cases run in a stage built afresh, so health starts full and no
 * cooldown carries over. Damage is read from the hero's health: a test puts the hero in place,
 * notes the health, runs one frame and takes the drop. The bomb and cannon ball tests also measure
 * lifetimes on the world's own clock, while the cannon test compares directions with dot and cross
 * products.
 */
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "game/GameplayBalance.h"
#include "game/level/CannonProjectile.h"
#include "game/level/CannonScript.h"
#include "tests/game/level/LevelStage.h"

#include <gtest/gtest.h>
#include <vector>

namespace bb::test {
namespace {

/// Frames of 1/60 s; before each, the hero's feet are put where `at` says for that frame.
template <class Where> std::vector<float> hurtsWhile(LevelStage& s, int frames, Where at) {
    // One entry per frame in which health fell, holding the size of the fall. Two hits within one
    // frame would show as a single, larger entry, which the damage check of the caller then
    // catches.
    std::vector<float> hurts;
    for (int i = 0; i < frames; ++i) {
        s.heroAt(at(i));
        const float before = s.health();
        s.game.frames(1);
        if (s.health() < before) {
            hurts.push_back(before - s.health());
        }
    }
    return hurts;
}

TEST(Hazards, FireAndTrapHurtAtTheirCooldownsOnStayingAndComingBack) {
    // Being constexpr, these can be used in the lambdas below without a capture, and only
    // captureless lambdas convert to the plain function pointer in Case.
    constexpr float in = 0, out = 5;
    struct Case {
        const char* hazard;
        const char* walk;
        int frames;
        float (*at)(int frame);
        int hits;
        int damage;
    };
    const Case cases[] = {
        // Fire: on the first frame inside, then on the first frame after each 0.4 s.
        {"Fire", "stands in it for one second", 60, [](int) { return in; }, 3,
         GameplayBalance::Damage_ByFire},
        {"Fire", "steps out at once and back after the cooldown", 40,
         [](int f) { return f == 0 || f >= 30 ? in : out; }, 2, GameplayBalance::Damage_ByFire},
        {"Fire", "steps out at once and back within the cooldown", 20,
         [](int f) { return f == 0 || f >= 10 ? in : out; }, 1, GameplayBalance::Damage_ByFire},
        // Trap: once per entry, and only an entry 0.3 s after the last hit counts.
        {"Trap", "stands in it for one second", 60, [](int) { return in; }, 1,
         GameplayBalance::Damage_ByTrap},
        {"Trap", "steps out and back within 0.3 s", 30,
         [](int f) { return f < 3 || f >= 10 ? in : out; }, 1, GameplayBalance::Damage_ByTrap},
        {"Trap", "steps out and back after 0.3 s", 40,
         [](int f) { return f < 3 || f >= 30 ? in : out; }, 2, GameplayBalance::Damage_ByTrap},
    };
    for (const Case& c : cases) {
        LevelStage s;
        s.place(c.hazard, {in, 0, 0});
        // The hero still stands at x = -30 here, so the hazard is running before the first entry.
        s.game.frames(2);
        // At 60 frames a second the fire's 0.4 s is 24 frames, so a one-second stay is hit at
        // about frames 0, 24 and 48. For the trap, a return at frame 10 comes about 0.17 s after
        // the hit and one at frame 30 about 0.5 s after it, on either side of 0.3 s.
        const auto hurts = hurtsWhile(s, c.frames, c.at);
        EXPECT_EQ(static_cast<int>(hurts.size()), c.hits) << c.hazard << ": the hero " << c.walk;
        for (float h : hurts) {
            EXPECT_FLOAT_EQ(h, static_cast<float>(c.damage)) << c.hazard;
        }
    }
}

TEST(Hazards, ABombHurtsOnlyAHeroInsideAtItsExplodeFrameAndGoesHalfASecondLater) {
    struct Case {
        const char* walk;
        float (*at)(double seconds);
        bool hurt;
    };
    const Case cases[] = {
        {"stays beside it", [](double) { return 0.5f; }, true},
        {"stays well away", [](double) { return 6.0f; }, false},
        {"walks away before the blast", [](double t) { return t < 1 ? 0.5f : 6.0f; }, false},
        {"walks up just before the blast", [](double t) { return t < 2 ? 6.0f : 0.5f; }, true},
    };
    for (const Case& c : cases) {
        LevelStage s;
        Ref<GameObject> bomb = s.place("Bomb", {-0.5f, 0.05f, 0});
        const double began = s.game.world.time().time();
        float damage = 0;
        std::optional<double> blast, gone;
        // Four seconds at most, ended early once the bomb is gone.
        for (int i = 0; i < 4 * 60 && !gone; ++i) {
            // Taken before the frame runs. Blast and removal are both stamped this way, so the
            // offset cancels out in their difference.
            const double t = s.game.world.time().time() - began;
            s.heroAt(c.at(t));
            const float before = s.health();
            s.game.frames(1);
            // Summed over the whole run, so a second hurt from the same bomb would make the total
            // too large.
            damage += before - s.health();
            if (!blast && s.game.world.find("Explosion") != nullptr) {
                blast = t;
            }
            if (!bomb) {
                gone = t;
            }
        }
        // Both optionals are dereferenced below, so the test must stop here if either is empty.
        ASSERT_TRUE(blast && gone) << c.walk << ": it explodes and is removed";
        EXPECT_NEAR(*gone - *blast, 0.5, 2.0 / 60) << c.walk;
        EXPECT_FLOAT_EQ(damage, c.hurt ? GameplayBalance::Damage_ByBomb : 0.0f) << c.walk;
    }
}

TEST(Hazards, ACannonBallHurtsOnFirstContactOnlyAndGoesAtTheEndOfItsLife) {
    LevelStage s;
    s.heroAt(0);
    s.game.frames(2);
    Ref<GameObject> ball = s.place("CannonBall", {0, 4, 0});
    // Read while the ball exists, because it is gone when the value is compared.
    const float life = ball->getComponent<CannonProjectile>()->aliveTime;
    std::vector<float> hurts;
    const double began = s.game.world.time().time();
    double lived = 0;
    // The extra second keeps a ball that is never removed from looping forever; the lifetime check
    // then fails.
    while (ball && lived < life + 1) {
        const float before = s.health();
        // Put back before each frame, so that a hit cannot push the hero out of the ball's path
        // and hide a second one.
        s.heroAt(0);
        s.game.frames(1);
        lived = s.game.world.time().time() - began;
        if (s.health() < before) {
            hurts.push_back(before - s.health());
        }
    }
    EXPECT_EQ(hurts, std::vector<float>{GameplayBalance::Damage_ByCannon})
        << "a ball passing through the hero hurts once";
    EXPECT_NEAR(lived, life, 1.5 / 60) << "removed after its lifetime";
}

TEST(Hazards, ACannonShootsDownItsBarrelWhicheverWayItIsTurned) {
    struct Case {
        float rotation;
        Vec2 way;
    };
    // A barrel at rotation 0 points down, and positive angles turn counterclockwise: (0, -1)
    // turned by 90 degrees is (1, 0).
    const Case cases[] = {{0, {0, -1}}, {90, {1, 0}}, {-90, {-1, 0}}};
    for (const Case& c : cases) {
        LevelStage s;
        Ref<GameObject> cannon = s.place("Cannon", {10, 8, 0});
        cannon->transform().setLocalRotation(c.rotation);
        // Read after the rotation, since turning the cannon moves the tip.
        const Vec3 tip = cannon->getComponent<CannonScript>()->gunTip->transform().position();
        CannonProjectile* ball = nullptr;
        for (int i = 0; i < 5 * 60 && ball == nullptr; ++i) {
            s.game.frames(1);
            ball = s.game.world.findObjectOfType<CannonProjectile>();
        }
        ASSERT_NE(ball, nullptr) << "the cannon fires within 5 s";
        s.game.frames(3);
        const Vec2 v = ball->gameObject().getComponent<RigidBody>()->velocity();
        // The dot product with the unit vector is the speed along the barrel, so a ball flying
        // backwards gives a negative value.
        EXPECT_GT(v.x * c.way.x + v.y * c.way.y, 1.0f) << "turned " << c.rotation;
        // The cross product is the sideways speed. For the way (0, -1) it comes down to -v.x,
        // which must be about zero.
        EXPECT_NEAR(v.x * c.way.y - v.y * c.way.x, 0, 1e-3f) << "turned " << c.rotation;
        const Vec3 at = ball->transform().position();
        // The same cross product on the path from the tip gives the ball's distance from the
        // barrel's line.
        EXPECT_LT(std::abs((at.x - tip.x) * c.way.y - (at.y - tip.y) * c.way.x), 1e-2f)
            << "from the gun's tip, along the barrel";
    }
}

} // namespace
} // namespace bb::test
