/*
 * Runs the swordsman, archer and snake in a small simulated field and checks patrol, pausing,
 * death and removal for all three from one table, then each kind's own attack. Tests place an
 * enemy with its waypoints, mostly let one step pass so that it starts, and often pause it so that
 * distances to the hero stay fixed while its attack goes on. Results are read as the hero's lost
 * health, the arrows found in the world, or clips and animator states. Bodies and arrows vanish
 * after a time, so those tests hold a Ref and check just before and just after the limit.
 */
#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "game/GameplayBalance.h"
#include "game/audio/SoundControl.h"
#include "game/enemies/Enemy_Archer.h"
#include "game/enemies/Enemy_Snake.h"
#include "game/enemies/Enemy_Swordman.h"
#include "game/enemies/ProjectileController_Enemy.h"
#include "game/player/PlayerController.h"
#include "tests/support/EnemyField.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace bb::test {
namespace {

struct Kind {
    const char* name;
    float minSpeed, maxSpeed, health;
};
const Kind kinds[] = {{"Enemy_Swordman", 4.5f, 6, GameplayBalance::Health_Enemy_Swordman},
                      {"Enemy_Archer", 4.5f, 6, GameplayBalance::Health_Enemy_Archerman},
                      {"Enemy_Snake", 4, 6, GameplayBalance::Health_Snake}};

// ---- patrol: waypoints, turns, speed, pause ----

TEST(EnemyPatrol, WalksItsWaypointsInOrderWrapsAndTurnsAtEveryOne) {
    for (const Kind& kind : kinds) {
        EnemyField f;
        PatrolEnemy& e = f.place(kind.name, 0, {3, -2, 1});
        f.game.step(); // starts
        const float facing = e.transform().localScale().x;
        struct Reached {
            int next;
            float x, scale;
        };
        std::vector<Reached> seen;
        int selection = e.pointSelection;
        float before = f.x(e);
        for (int i = 0; i < 400 && seen.size() < 4; ++i) {
            f.game.step();
            const float step = std::abs(f.x(e) - before);
            // An arrival step is left out because it lands exactly on the waypoint and may be
            // shorter than a full one.
            if (e.pointSelection == selection) {
                // Away from waypoints a step covers the drawn speed's distance exactly.
                EXPECT_GE(step, kind.minSpeed * Time::fixedDeltaTime - 1e-4f) << kind.name;
                EXPECT_LE(step, kind.maxSpeed * Time::fixedDeltaTime + 1e-4f) << kind.name;
            }
            before = f.x(e);
            if (e.pointSelection != selection) {
                selection = e.pointSelection;
                seen.push_back({selection, f.x(e), e.transform().localScale().x});
            }
        }
        ASSERT_EQ(seen.size(), 4u) << kind.name;
        // Each row gives the goal chosen next, the waypoint just reached and the facing after it.
        // Goals run 1, 2, 0, 1, with the wrap after the third. The turn does not depend on where
        // the next goal lies: at 1 the scale flips although 3 is still further along the same way.
        const Reached expected[] = {
            {1, 3, -facing}, {2, -2, facing}, {0, 1, -facing}, {1, 3, facing}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(seen[i].next, expected[i].next) << kind.name << " waypoint " << i;
            EXPECT_FLOAT_EQ(seen[i].x, expected[i].x) << kind.name << " lands on it";
            EXPECT_FLOAT_EQ(seen[i].scale, expected[i].scale) << kind.name << " turned";
        }
    }
}

TEST(EnemyPatrol, PauseStopsItAndResumeWalksAtTheSpeedItDrew) {
    for (const Kind& kind : kinds) {
        EnemyField f;
        PatrolEnemy& e = f.place(kind.name, 0, {30});
        f.game.step();
        float at = f.x(e);
        f.game.step();
        // Distance of one step at the speed drawn at start; a fresh draw on resume would almost
        // surely miss it by more than 1e-5.
        const float drawn = f.x(e) - at;
        EXPECT_GT(drawn, 0) << kind.name;
        e.PauseCharacters();
        at = f.x(e);
        f.game.step();
        EXPECT_EQ(f.x(e), at) << kind.name << " stands while paused";
        e.PlayCharacters();
        at = f.x(e);
        f.game.step();
        EXPECT_NEAR(f.x(e) - at, drawn, 1e-5f) << kind.name;
    }
}

TEST(EnemyPatrol, ALoneWaypointTurnsItOnceAndThenItStands) {
    for (const Kind& kind : kinds) {
        EnemyField f;
        PatrolEnemy& e = f.place(kind.name, 0, {1});
        const float facing = e.transform().localScale().x;
        // Even the slowest speed of 4 covers 2 units in 0.5 s, enough to reach the waypoint at 1.
        f.seconds(0.5f);
        EXPECT_FLOAT_EQ(f.x(e), 1) << kind.name;
        EXPECT_FLOAT_EQ(e.transform().localScale().x, -facing) << kind.name;
        // Checked on every step, since an even number of turns would cancel out and look like
        // none.
        for (int i = 0; i < 10; ++i) {
            f.game.step();
            ASSERT_FLOAT_EQ(e.transform().localScale().x, -facing)
                << kind.name << ": no turning on every step";
        }
    }
}

// ---- hurt, death and the removal ----

TEST(EnemyDeath, AHitToExactlyZeroKillsItStopsItAndItGoesFourSecondsLater) {
    for (const Kind& kind : kinds) {
        EnemyField f;
        PatrolEnemy& e = f.place(kind.name, 0, {30});
        f.game.step();
        EXPECT_FLOAT_EQ(e.health, kind.health) << kind.name;
        // Leaves exactly 1, so the next hit brings health to 0 without overshoot and tests the
        // boundary itself.
        e.Damage(kind.health - 1);
        EXPECT_FALSE(e.death_state()) << kind.name << " hurt, not dead";
        f.seconds(0.1f);
        EXPECT_EQ(e.gameObject().getComponent<Animator>()->currentStateName(1), "Hurt")
            << kind.name << " flinches";
        e.Damage(1);
        EXPECT_TRUE(e.death_state()) << kind.name << " dies at exactly 0";
        EXPECT_TRUE(e.gameObject().getComponent<Animator>()->getBool("IsDead")) << kind.name;
        f.game.step();
        EXPECT_EQ(e.gameObject().getComponent<Collider>(), nullptr) << kind.name;
        const float at = f.x(e);
        e.Damage(50);
        EXPECT_FLOAT_EQ(e.health, 0) << kind.name << " takes nothing more once dead";
        // The reference e dangles once the body is removed, so later checks go through the Ref,
        // which turns false with the object.
        Ref<GameObject> body(&e.gameObject());
        // One step plus 3.85 s is still short of 4 s; the 0.15 s below carry it one step past.
        f.seconds(3.85f);
        ASSERT_TRUE(body) << kind.name << " still there just before 4 s";
        EXPECT_EQ(f.x(*body->getComponent<PatrolEnemy>()), at) << kind.name << " no walking";
        EXPECT_EQ(body->getComponent<Animator>()->currentStateName(0), "Death") << kind.name;
        f.seconds(0.15f);
        EXPECT_FALSE(body) << kind.name << " removed 4 s after its death";
    }
}

// ---- the swordsman's strike ----

struct Strike {
    const char* label;
    float heroX; // the swordsman stands at 0 facing right, its reach from 0.3 to 1.5
    int blows;   // of 150, within 1.2 s
};

TEST(EnemySwordsman, StrikesTheHeroInReachOnlyAndDoesNotTurnToOneBehind) {
    const Strike cases[] = {{"in reach", 1.3f, 2}, {"behind", -1.3f, 0}, {"beyond", 3.0f, 0}};
    for (const Strike& c : cases) {
        EnemyField f;
        PlayerController& hero = f.hero(c.heroX);
        PatrolEnemy& e = f.place("Enemy_Swordman", 0, {0.5f});
        f.game.step();
        // The pause keeps the swordsman near 0 so that the reach distances hold; it still strikes,
        // as the two blows of the first case show.
        e.PauseCharacters();
        const float facing = e.transform().localScale().x;
        f.seconds(1.2f);
        EXPECT_FLOAT_EQ(hero.SwordmanHealth,
                        GameplayBalance::Health_Swordman -
                            static_cast<float>(c.blows * GameplayBalance::Damage_ByEnemySwordman))
            << c.label;
        EXPECT_EQ(e.transform().localScale().x, facing) << c.label;
    }
}

TEST(EnemySwordsman, AStrikeWhoseHeroHasLeftReachOnlySounds) {
    EnemyField f;
    PlayerController& hero = f.hero(5);
    auto& e = static_cast<Enemy_Swordman&>(f.place("Enemy_Swordman", 0, {0.5f}));
    f.game.step();
    // Called directly, as if a swing begun with the hero in reach landed after he left: he is at
    // 5, the reach ends at 1.5.
    e.MakeDamageToPlayer();
    EXPECT_FLOAT_EQ(hero.SwordmanHealth, GameplayBalance::Health_Swordman);
    ASSERT_TRUE(SoundControl::instance);
    const auto& played = SoundControl::instance->efxSource->clip();
    EXPECT_NE(std::find(e.SwordSwaps.begin(), e.SwordSwaps.end(), played), e.SwordSwaps.end())
        << "a sword swing sounds";
}

// ---- the archer and its arrow ----

std::vector<ProjectileController_Enemy*> arrows(EnemyField& f) {
    // Looked up afresh on each call, because an arrow can vanish in a step and leave an older
    // pointer dangling.
    return f.game.world.findObjectsOfType<ProjectileController_Enemy>();
}

TEST(EnemyArcher, ShootsTheHeroOnItsSightLineAndTheArrowHurtsOnce) {
    EnemyField f;
    PlayerController& hero = f.hero(-6);
    PatrolEnemy& e = f.place("Enemy_Archer", 0, {0.5f});
    f.game.step();
    e.PauseCharacters();
    float lowest = hero.SwordmanHealth;
    bool shot = false;
    // Stops at the first loss of health, so lowest shows the damage of a single hit; 60 frames
    // give one second for the shot and the flight.
    for (int i = 0; i < 60 && lowest == GameplayBalance::Health_Swordman; ++i) {
        f.game.frames(1);
        shot = shot || !arrows(f).empty();
        lowest = hero.SwordmanHealth;
    }
    EXPECT_TRUE(shot);
    EXPECT_FLOAT_EQ(lowest, GameplayBalance::Health_Swordman -
                                static_cast<float>(GameplayBalance::Damage_ByEnemyArcherman));
    f.game.frames(1);
    EXPECT_TRUE(arrows(f).empty()) << "gone at its first touch of the hero";
}

TEST(EnemyArcher, FacingPicksTheArrowAndTheBowSoundAloneShootsNothing) {
    struct Case {
        float scale;
        float flight; // sign of the arrow's x velocity
    };
    // A positive x scale sends the arrow left, a negative one right, and 0 falls on the same side
    // as negative.
    for (const Case c : {Case{0.95f, -1}, Case{-0.95f, 1}, Case{0, 1}}) {
        EnemyField f;
        auto& e = static_cast<Enemy_Archer&>(f.place("Enemy_Archer", 0, {0.5f}));
        f.game.step();
        e.MakeSound_Arrow();
        f.game.step();
        EXPECT_TRUE(arrows(f).empty());
        Vec3 facing = e.transform().localScale();
        facing.x = c.scale;
        e.transform().setLocalScale(facing);
        // Two releases with no step between them must both count, so ArrowThrow itself may not
        // apply a cooldown.
        e.ArrowThrow();
        e.ArrowThrow();
        f.game.step();
        f.game.step();
        ASSERT_EQ(arrows(f).size(), 2u) << "two releases, two arrows, scale " << c.scale;
        for (auto* arrow : arrows(f)) {
            const float vx = arrow->gameObject().getComponent<RigidBody>()->velocity().x;
            EXPECT_EQ(vx > 0 ? 1.0f : -1.0f, c.flight) << "scale " << c.scale;
            EXPECT_NEAR(std::abs(vx), 15, 0.01f) << "an impulse of 15 on a body of mass 1";
        }
    }
}

TEST(EnemyArrow, FliesThroughAllButTheHeroAndGoesAfterFiveSeconds) {
    EnemyField f;
    PlayerController& hero = f.hero(-20);
    GameObject& other = f.game.world.createObject("Other");
    other.setTag("Enemy");
    other.setLayer(f.game.world.data().layers().index("Enemies"));
    // Its box spans -4.5 to -3.5 at the arrow's height, so the arrow has to cross it on the way
    // from 0 to the hero at -20. At 15 units per second the whole flight takes about 1.3 s.
    other.transform().setLocalPosition({-4, 1, 0});
    other.addComponent<BoxCollider>()->setSize({1, 2});
    // One toward the hero, one away from everything.
    Ref<GameObject> toHero = f.game.world.instantiate(TemplateRef{"EnemyArrow_Left"}, {0, 1, 0});
    Ref<GameObject> astray = f.game.world.instantiate(TemplateRef{"EnemyArrow"}, {0, 1, 0});
    f.seconds(2.0f);
    EXPECT_FALSE(toHero) << "ended at the hero";
    EXPECT_FLOAT_EQ(hero.SwordmanHealth,
                    GameplayBalance::Health_Swordman -
                        static_cast<float>(GameplayBalance::Damage_ByEnemyArcherman))
        << "hurt once, through the other enemy";
    f.seconds(2.9f);
    EXPECT_TRUE(astray) << "still flying at 4.9 s";
    // The clock goes from 4.9 to 5.05 s, just past the limit of 5 s.
    f.seconds(0.15f);
    EXPECT_FALSE(astray) << "gone 5 s after it started";
}

TEST(EnemyArrow, HurtsTheHeroAfterItsArcherHasGone) {
    EnemyField f;
    PlayerController& hero = f.hero(-6);
    auto& e = static_cast<Enemy_Archer&>(f.place("Enemy_Archer", 0, {0.5f}));
    f.game.step();
    e.ArrowThrow();
    // Destroyed right after the release, so the arrow must do its damage without the archer; 6
    // units at 15 per second take 0.4 s of the 1 s given.
    f.game.world.destroy(e.gameObject());
    f.seconds(1.0f);
    EXPECT_FLOAT_EQ(hero.SwordmanHealth,
                    GameplayBalance::Health_Swordman -
                        static_cast<float>(GameplayBalance::Damage_ByEnemyArcherman));
}

// ---- the snake's bite ----

/// A snake paused at x 0 and the hero at `heroX`; returns the seconds of each bite.
struct Bites {
    EnemyField f;
    PlayerController* hero = nullptr;
    Enemy_Snake* snake = nullptr;
    std::vector<float> at;
    float now = 0;

    // The lone waypoint is where the snake stands and the pause follows the first step, so contact
    // depends on the hero's position alone.
    explicit Bites(float heroX) {
        hero = &f.hero(heroX);
        snake = &static_cast<Enemy_Snake&>(f.place("Enemy_Snake", 0, {0}));
        f.game.step();
        snake->PauseCharacters();
    }
    void run(float seconds) {
        for (int i = 0; i < std::lround(seconds * 60); ++i) {
            const float before = hero->SwordmanHealth;
            f.game.frames(1);
            // Keeps counting across calls, so bites from separate runs share one clock.
            now += 1.0f / 60;
            if (hero->SwordmanHealth < before) {
                // A frame may cost exactly one bite; two at once would fail here.
                EXPECT_FLOAT_EQ(before - hero->SwordmanHealth,
                                static_cast<float>(GameplayBalance::Damage_BySnake));
                at.push_back(now);
            }
        }
    }
};

TEST(EnemySnake, BitesOnContactAndAgainAfterEachCooldownWhileContactLasts) {
    Bites b(0.5f);
    b.run(2.0f);
    // With bites 0.6 s apart, 2 s hold about four, near 0, 0.6, 1.2 and 1.8; three are asked for.
    ASSERT_GE(b.at.size(), 3u);
    EXPECT_LE(b.at.front(), 0.1f) << "at once";
    for (std::size_t i = 1; i < b.at.size(); ++i) {
        EXPECT_GE(b.at[i] - b.at[i - 1], 0.6f - 1e-3f) << "never twice within 0.6 s";
        EXPECT_LE(b.at[i] - b.at[i - 1], 0.6f + 0.05f) << "on the next step after the cooldown";
    }
}

TEST(EnemySnake, AHeroWhoLeavesAndComesBackWaitsForTheCooldown) {
    Bites b(0.5f);
    b.run(0.1f);
    ASSERT_EQ(b.at.size(), 1u);
    b.hero->transform().setPosition({6, 0, 0});
    b.run(0.15f);
    b.hero->transform().setPosition({0.5f, 0, 0});
    // He returns at 0.25 s and this run ends at 0.45 s, before the 0.6 s are over even for a bite
    // at 0. The next run ends at 0.85 s, late enough for a first bite at up to 0.1 s to be
    // followed by one more.
    b.run(0.2f);
    EXPECT_EQ(b.at.size(), 1u) << "back within the cooldown: no bite yet";
    b.run(0.4f);
    ASSERT_EQ(b.at.size(), 2u);
    EXPECT_GE(b.at[1] - b.at[0], 0.6f - 1e-3f);
}

TEST(EnemySnake, KilledWhileTouchingItNeverBitesAgainAndItsHissGivesWayToTheDeathClip) {
    Bites b(0.5f);
    b.run(0.1f);
    ASSERT_EQ(b.at.size(), 1u);
    auto* source = b.snake->gameObject().getComponent<AudioSource>();
    EXPECT_TRUE(source->loop()) << "the hiss loops";
    b.snake->Damage(GameplayBalance::Health_Snake);
    // Tested with no step after the hit, so Damage itself must end the loop and swap the clip.
    EXPECT_FALSE(source->loop());
    EXPECT_EQ(source->clip(), b.snake->deathsound);
    b.run(1.5f);
    EXPECT_EQ(b.at.size(), 1u);
}

} // namespace
} // namespace bb::test
