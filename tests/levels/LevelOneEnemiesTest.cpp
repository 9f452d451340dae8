/*
 * Plays a fighting script on level one and checks the enemies' health steps, deaths, removal and
 * blows against the hero. Each frame the loop updates one Watch per enemy, kept by object name,
 * and adds a Hurt when a health value of the hero falls. A fall does not tell who caused it, so
 * the checks afterwards assign it by the time in which an enemy was awake and alive.
 */
#include "game/GameplayBalance.h"
#include "game/enemies/Enemy_Class.h"
#include "game/player/PlayerController.h"
#include "tests/support/GameWorld.h"

#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bb::test {
namespace {

/// One enemy of the level as the script plays: its health whenever it changed, and when it
/// woke, died and was removed (seconds since the script began).
struct Watch {
    // Becomes null once the enemy is destroyed, which is how the loop notices the removal.
    Ref<Enemy_Class> enemy;
    std::vector<float> healths;
    std::optional<double> woke, died, removed;
};

/// A fall of one of the hero's two health values.
struct Hurt {
    double at;
    float amount;
    bool archer;
};

TEST(LevelOne, TheEnemiesFightAndDieAsTheScriptPlays) {
    GameWorld game;
    std::string error;
    ASSERT_TRUE(game.playLevel(1, "levels/level01_enemies.txt", error)) << error;
    game.frames(1);
    auto* hero = game.world.findObjectOfType<PlayerController>();
    ASSERT_NE(hero, nullptr);
    std::map<std::string, Watch> watch;
    // Sleeping enemies are inactive, so the plain search would miss them. The object name is the
    // key, so names have to be unique in the level.
    for (Enemy_Class* e : game.world.findObjectsOfTypeIncludingInactive<Enemy_Class>()) {
        EXPECT_FALSE(e->gameObject().activeSelf()) << e->gameObject().name() << " asleep";
        watch[e->gameObject().name()].enemy = e;
    }
    // The lookups with [] further down would quietly create an empty Watch for a missing name, so
    // presence is checked first.
    for (const char* name : {"Archer_1", "Swordsman_1", "Snake_1"}) {
        ASSERT_TRUE(watch.contains(name)) << name;
    }

    std::vector<Hurt> hurts;
    bool heroDied = false;
    const double began = game.world.time().unscaledTime();
    for (int frame = 0; frame < 29 * 60; ++frame) {
        // Both values are followed separately, so a change of form is not mistaken for a loss of
        // health.
        const float sword = hero->SwordmanHealth, bow = hero->ArchermanHealth;
        game.frames(1);
        const double now = game.world.time().unscaledTime() - began;
        if (hero->SwordmanHealth < sword) {
            hurts.push_back({now, sword - hero->SwordmanHealth, false});
        }
        if (hero->ArchermanHealth < bow) {
            hurts.push_back({now, bow - hero->ArchermanHealth, true});
        }
        heroDied = heroDied || hero->death_state();
        for (auto& [name, w] : watch) {
            Enemy_Class* e = w.enemy.get();
            // The first frame without the object gives the time of removal. Nothing below may run
            // then, since it would read through a null pointer.
            if (e == nullptr) {
                if (!w.removed) {
                    w.removed = now;
                }
                continue;
            }
            if (e->gameObject().activeInHierarchy() && !w.woke) {
                w.woke = now;
            }
            // The first entry is the health on waking; after that only changes are added, so 170,
            // 170, 135 is kept as 170, 135.
            if (w.woke && (w.healths.empty() || w.healths.back() != e->health)) {
                w.healths.push_back(e->health);
            }
            if (e->death_state() && !w.died) {
                w.died = now;
            }
        }
    }
    EXPECT_FALSE(heroDied) << "a hero who fights well gets through";

    struct Fight {
        const char* name;
        std::vector<float> healths; // in steps of the hero's arrow or sword
    };
    // Archer_1 loses 35 a hit and falls after five; the other two lose 75 a hit, the swordsman
    // falling after three and the snake after two. The last entry is below zero because health is
    // not cut off at 0: 30 - 35 = -5.
    const Fight fights[] = {
        {"Archer_1", {170, 135, 100, 65, 30, -5}},
        {"Swordsman_1", {210, 135, 60, -15}},
        {"Snake_1", {120, 45, -30}},
    };
    for (const Fight& f : fights) {
        const Watch& w = watch[f.name];
        EXPECT_EQ(w.healths, f.healths) << f.name;
        ASSERT_TRUE(w.died && w.removed) << f.name << " killed and removed";
        // Both moments are seen only at the end of a frame, hence the tolerance of one and a half
        // frames, 0.025 s.
        EXPECT_NEAR(*w.removed - *w.died, 4.0, 1.5 / 60) << f.name << " removed 4 s after death";
    }

    // Who hurt the hero, by when and how much: while awake and alive, only its own blows land.
    auto during = [&](const char* name, bool archer) {
        const Watch& w = watch[name];
        std::vector<Hurt> found;
        for (const Hurt& h : hurts) {
            // Both ends count. An enemy that never woke or never died yields an empty list, and
            // the empty optionals are not read.
            if (h.archer == archer && w.woke && h.at >= *w.woke && w.died && h.at <= *w.died) {
                found.push_back(h);
            }
        }
        return found;
    };
    const auto arrows = during("Archer_1", true);
    ASSERT_FALSE(arrows.empty()) << "the archer's arrows hurt the hero";
    for (const Hurt& h : arrows) {
        EXPECT_FLOAT_EQ(h.amount, GameplayBalance::Damage_ByEnemyArcherman);
    }
    const Watch& snake = watch["Snake_1"];
    std::vector<Hurt> strikes, bites;
    // Swordsman and snake both hurt the hero's swordsman form. Once the snake is awake, a hurt no
    // longer counts as a sword strike.
    for (const Hurt& h : during("Swordsman_1", false)) {
        (snake.woke && h.at >= *snake.woke ? bites : strikes).push_back(h);
    }
    ASSERT_FALSE(strikes.empty()) << "the swordsman hits the hero at least once";
    for (const Hurt& h : strikes) {
        EXPECT_FLOAT_EQ(h.amount, GameplayBalance::Damage_ByEnemySwordman);
    }
    for (const Hurt& h : during("Snake_1", false)) {
        bites.push_back(h);
    }
    ASSERT_GE(bites.size(), 3u) << "the hero stands in the snake's bites a while";
    for (std::size_t i = 0; i < bites.size(); ++i) {
        EXPECT_FLOAT_EQ(bites[i].amount, GameplayBalance::Damage_BySnake);
        if (i > 0) {
            // Bites come 0.6 s apart. The lower limit leaves room only for rounding, the upper one
            // for three late frames (0.05 s). The hero must stay within reach between the first
            // and the last bite, or a gap would exceed it.
            EXPECT_GE(bites[i].at - bites[i - 1].at, 0.6 - 1e-3) << "bite " << i;
            EXPECT_LE(bites[i].at - bites[i - 1].at, 0.6 + 0.05) << "bite " << i;
        }
    }
}

} // namespace
} // namespace bb::test
