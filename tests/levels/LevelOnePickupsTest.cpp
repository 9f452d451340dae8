/*
 * Plays a script on level one that takes coins and gems, passes a trap, stands in fire, touches a
 * checkpoint and dies in a pit. The loop reads score, health and saved position before and after
 * each frame and notes the differences with their times. The checks afterwards tell the sources
 * apart by amount alone, so the points and damage values have to stay distinct. The score is
 * static, so gains are measured from its value at the start.
 */
#include "engine/prefs/Prefs.h"
#include "game/GameplayBalance.h"
#include "game/level/Chest_Behaviour.h"
#include "game/level/PickUp_Brilliant.h"
#include "game/level/SavePositionPoint.h"
#include "game/player/PlayerController.h"
#include "game/progress/SaveSystem.h"
#include "tests/support/GameWorld.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace bb::test {
namespace {

/// A change of the score or of the hero's health, in seconds since the script began.
struct Change {
    double at;
    // Points gained, or health lost as a positive whole number.
    int amount;
};

TEST(LevelOne, ThePickupsScriptTakesCoinsAndGemsBurnsAndComesBackAtTheCheckpoint) {
    GameWorld game;
    std::string error;
    ASSERT_TRUE(game.playLevel(1, "levels/level01_pickups.txt", error)) << error;
    game.frames(1);
    auto* hero = game.world.findObjectOfType<PlayerController>();
    ASSERT_NE(hero, nullptr);
    Prefs& prefs = *game.world.module<Prefs>();
    const Vec3 start = hero->transform().position();
    // Counts the coins still in the level; the number taken is the difference from the count at
    // the start.
    auto coins = [&] { return static_cast<int>(game.world.findWithTag("Coin").size()); };
    auto* chest = static_cast<Chest_Behaviour*>(nullptr);
    for (Chest_Behaviour* c : game.world.findObjectsOfType<Chest_Behaviour>()) {
        if (c->gameObject().name() == "Chest_Gems") {
            chest = c;
        }
    }
    ASSERT_NE(chest, nullptr);
    std::vector<SavePositionPoint*> checkpoints = game.world.findObjectsOfType<SavePositionPoint>();
    // Exactly two are needed, because the check at the end compares the first with the second.
    ASSERT_EQ(checkpoints.size(), 2u);

    const int coinsAtStart = coins();
    const int scoreAtStart = PlayerController::score;
    std::vector<Change> points, hurts;
    int gemsOut = 0;
    std::optional<double> died, revived;
    std::optional<float> savedX;
    int saves = 0;
    Vec3 revivedAt{};
    const double began = game.world.time().unscaledTime();
    for (int frame = 0; frame < 13 * 60; ++frame) {
        const int score = PlayerController::score;
        const float health = hero->SwordmanHealth;
        // Read before the step, like score and health, so that a change belongs to this frame.
        // Saves are recognised by a new x alone; storing the same x again would not be counted.
        const float saved = prefs.getFloat(SaveKeys::PlayerPosX, 0);
        game.frames(1);
        const double now = game.world.time().unscaledTime() - began;
        if (PlayerController::score != score) {
            points.push_back({now, PlayerController::score - score});
        }
        // The frame of the death is left out: what the pit takes is neither fire nor trap damage
        // and would fail the check of the amounts.
        if (hero->SwordmanHealth < health && !hero->death_state()) {
            hurts.push_back({now, static_cast<int>(health - hero->SwordmanHealth)});
        }
        if (prefs.getFloat(SaveKeys::PlayerPosX, 0) != saved) {
            ++saves;
            savedX = prefs.getFloat(SaveKeys::PlayerPosX, 0);
        }
        // The largest number of gems seen at once. Gems leave the level when taken, so a count at
        // the end would be too low.
        gemsOut = std::max(
            gemsOut, static_cast<int>(game.world.findObjectsOfType<PickUp_Brilliant>().size()));
        if (hero->death_state() && !died) {
            died = now;
        }
        // The first frame after the death in which the hero is alive again; the position is read
        // at once, before the script can move the hero on.
        if (died && !revived && !hero->death_state()) {
            revived = now;
            revivedAt = hero->transform().position();
        }
    }

    // Coins: 100 each, and each one taken leaves the level.
    int coinPoints = 0, gemPoints = 0, gemsTaken = 0;
    for (const Change& p : points) {
        // The gain of one frame is taken as one pickup: a coin if it equals coinPoints, otherwise
        // a gem, worth from the minimum up to but not including the maximum. Two pickups in the
        // same frame would arrive as one sum and could not be told apart.
        if (p.amount == GameplayBalance::coinPoints) {
            coinPoints += p.amount;
        } else {
            EXPECT_GE(p.amount, GameplayBalance::minBrilliantPoints) << "at " << p.at;
            EXPECT_LT(p.amount, GameplayBalance::maxBrilliantPoints) << "at " << p.at;
            gemPoints += p.amount;
            ++gemsTaken;
        }
    }
    const int coinsTaken = coinsAtStart - coins();
    EXPECT_GE(coinsTaken, 3) << "the ledge's coins at least";
    EXPECT_EQ(coinPoints, coinsTaken * GameplayBalance::coinPoints);
    // Ties the frame-by-frame gains to the total, so points from another source would show.
    EXPECT_EQ(PlayerController::score - scoreAtStart, coinPoints + gemPoints);

    // The chest: opened by the sword, its gems out and some of them taken.
    EXPECT_TRUE(chest->opened());
    EXPECT_GE(gemsOut, GameplayBalance::minBrilliantSpawn - 1);
    EXPECT_GE(gemsTaken, 1);

    // Fire while standing in it, at its cooldown; the trap once on the way through.
    std::vector<double> burns;
    int traps = 0;
    for (const Change& h : hurts) {
        if (h.amount == GameplayBalance::Damage_ByFire) {
            burns.push_back(h.at);
        } else {
            EXPECT_EQ(h.amount, GameplayBalance::Damage_ByTrap) << "at " << h.at;
            ++traps;
        }
    }
    ASSERT_GE(burns.size(), 3u) << "standing in the fire for over a second";
    for (std::size_t i = 1; i < burns.size(); ++i) {
        // The fire's cooldown of 0.4 s is 24 frames at 60 fps, give or take one and a half.
        // Stepping out of the fire and back would stretch a gap and fail here.
        EXPECT_NEAR(burns[i] - burns[i - 1], 0.4, 1.5 / 60) << "burn " << i;
    }
    EXPECT_EQ(traps, 1);

    // The checkpoint: stored once, and where the hero comes back after the pit.
    EXPECT_EQ(saves, 1);
    ASSERT_TRUE(savedX && died && revived);
    // Unequal flags mean that exactly one checkpoint was used, whichever comes first in the list.
    EXPECT_TRUE(checkpoints[0]->used() != checkpoints[1]->used()) << "one of the two was touched";
    // back() needs a burn in the list, which the earlier ASSERT on its size ensures.
    EXPECT_GT(*died, burns.back()) << "died after the checkpoint and the fire";
    EXPECT_NEAR(*revived - *died, 0.8, 2.0 / 60);
    EXPECT_NEAR(revivedAt.x, *savedX, 0.1f) << "back at the checkpoint";
    EXPECT_GT(revivedAt.x - start.x, 20) << "not at the level's start";
    EXPECT_FALSE(hero->death_state());
}

} // namespace
} // namespace bb::test
