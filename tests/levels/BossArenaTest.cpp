/*
 * Plays a whole boss fight from an input script and checks how the boss wakes, turns, strikes and
 * dies, and how the level ends. The fight is repeated at 30, 60 and 144 frames a second, since its
 * rules must not depend on the length of a frame. The loop samples hero and boss after each step
 * and compares them with values kept from the frame before; most checks then read the collected
 * times and flags once the fight is over.
 */
#include "engine/animation/Animator.h"
#include "engine/ui/Slider.h"
#include "game/enemies/Enemy_Div.h"
#include "game/level/FinishLevelScript.h"
#include "game/player/PlayerController.h"
#include "tests/support/GameWorld.h"
#include "tests/support/TestMapData.h"

#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace bb::test {
namespace {

// The two forms have separate health values; this reads the one of the form in play.
float heroHealth(const PlayerController& hero) {
    return hero.swordsmanActive() ? hero.SwordmanHealth : hero.ArchermanHealth;
}

TEST(BossArena, TheHeroKillsTheBossWhoseZonesHurtOnlyWhileLiveAndTheLevelEndsFourSecondsLater) {
    for (const float fps : {30.0f, 60.0f, 144.0f}) {
        TestMapData data("boss_arena.tmj");
        GameWorld game(data.root);
        std::string error;
        ASSERT_TRUE(game.playLevel(data.index, "levels/boss_fight.txt", error)) << error;
        game.frames(1);
        auto* hero = game.world.findObjectOfType<PlayerController>();
        auto* finish = game.world.findObjectOfType<FinishLevelScript>();
        ASSERT_TRUE(hero && finish);
        // The search passes over inactive objects, so null here means that the boss has not been
        // woken yet.
        ASSERT_EQ(game.world.findObjectOfType<Enemy_Div>(), nullptr) << fps << ": asleep";

        // A Ref instead of a plain pointer, so that the end of the test can ask whether the body
        // still exists.
        Ref<Enemy_Div> boss;
        std::optional<bool> facedRight;
        bool turnedToTheHero = false;
        bool walkedInReach = false;
        bool attackBegan = false; // in the frame before, at attackStartX
        float attackStartX = 0;
        std::vector<double> attacks;
        std::string state;
        bool zoneWasLive = false; // at the end of the frame before
        int hurts = 0;
        int hurtsWhileIdle = 0;
        std::optional<double> died, finished;
        // At most 125 seconds of game time: 3750 frames at 30 fps, 18000 at 144. The loop stops
        // earlier once the level is finished.
        const int frames = static_cast<int>(125 * fps);
        for (int i = 0; i < frames && !finished; ++i) {
            const float before = heroHealth(*hero);
            game.frames(1, 1.0f / fps);
            const double now = game.world.time().time();
            if (!boss) {
                boss = game.world.findObjectOfType<Enemy_Div>();
                // The frame in which the boss is first found only stores it; tracking starts with
                // the next one.
                continue;
            }
            const float heroX = hero->transform().position().x;
            const float bossX = boss->transform().position().x;
            const bool right = boss->transform().localScale().x > 0;
            // A turn counts if the boss faces the hero after it and stands left of x = 60. Turns
            // are tried until one counts, and those after its death are ignored.
            if (facedRight && *facedRight != right && !turnedToTheHero && !boss->death_state()) {
                // The first turn: the hero was behind it, well short of its far waypoint.
                turnedToTheHero = (heroX > bossX) == right && bossX < 60;
            }
            facedRight = right;
            // A frame after the trigger the blow has not landed yet: a hero still beside the
            // boss (not just revived far away) is still in reach.
            const bool beside = std::abs(heroX - bossX) < 3;
            // attackBegan still speaks of the frame before, so attackStartX is the boss's place
            // one frame ago. Any change of x since then, with the hero within 3 units, means that
            // it walked while striking.
            walkedInReach = walkedInReach || (attackBegan && beside && attackStartX != bossX);
            attackBegan = false;
            const std::string& now_state =
                boss->gameObject().getComponent<Animator>()->currentStateName(0);
            // Only the change into an attack state is counted, so an attack that lasts many frames
            // adds a single time.
            if (now_state != state && (now_state == "LegAttack" || now_state == "BatonAttack")) {
                attacks.push_back(now);
                attackBegan = true;
                attackStartX = bossX;
            }
            state = now_state;
            const float after = heroHealth(*hero);
            if (after < before) {
                ++hurts;
                // A blow lands during the step, and the flags read after the step may already have
                // changed. The state at the end of the frame before therefore decides whether the
                // zone was live.
                hurtsWhileIdle += zoneWasLive ? 0 : 1;
            }
            zoneWasLive = boss->islegattackactivated || boss->isbatonattackactivated;
            if (boss->death_state() && !died) {
                died = now;
                EXPECT_FLOAT_EQ(boss->HealthSlider->value(), 0) << fps << ": the bar emptied";
            }
            if (finish->finished()) {
                finished = now;
            }
        }
        ASSERT_TRUE(boss) << fps << " fps: the spawner woke the boss";
        EXPECT_TRUE(turnedToTheHero) << fps << " fps";
        ASSERT_GE(attacks.size(), 10u) << fps << " fps";
        for (std::size_t i = 1; i < attacks.size(); ++i) {
            EXPECT_GE(attacks[i] - attacks[i - 1], 0.99) << fps << " fps: at most once a second";
        }
        EXPECT_FALSE(walkedInReach) << fps << " fps: it stands still to strike";
        EXPECT_GT(hurts, 20) << fps << " fps";
        EXPECT_EQ(hurtsWhileIdle, 0) << fps << " fps: only live zones hurt";
        ASSERT_TRUE(died) << fps << " fps: the hero killed the boss";
        ASSERT_TRUE(finished) << fps << " fps";
        // Both times are known only to the frame, so one and a half frames are allowed: 0.05 s at
        // 30 fps, about 0.01 s at 144.
        EXPECT_NEAR(*finished - *died, 4.0, 1.5 / fps) << fps << " fps: 4 s after its death";
        EXPECT_LT(hero->transform().position().x, 66) << fps << " fps: not at the finish gate";
        EXPECT_TRUE(boss) << fps << " fps: the body stays";
        EXPECT_EQ(finish->stars(), 3) << fps << " fps: every coin and the one enemy";
    }
}

} // namespace
} // namespace bb::test
