/*
 * Drives coins, gems, health bottles and chests through the real hero and checks what is taken,
 * when, and what it is worth. The pickup tests move the hero onto an object and run a few frames,
 * then compare score or health with the value noted before. Chests are opened by direct calls, and
 * their contents are counted by component type. Where the outcome is random, many objects are made
 * and the results gathered in sets, so that both the bounds and the full coverage of the range can
 * be checked.
 */
#include "engine/animation/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/SpriteRenderer.h"
#include "game/GameplayBalance.h"
#include "game/level/BombScript.h"
#include "game/level/Chest_Behaviour.h"
#include "game/level/PickUp_Brilliant.h"
#include "game/level/PickUp_Coin.h"
#include "game/level/PickUp_Health.h"
#include "tests/game/level/LevelStage.h"

#include <gtest/gtest.h>
#include <set>

namespace bb::test {
namespace {

// Counts by tag, unlike count<PickUp_Coin>(), which goes by component.
int coinsLeft(LevelStage& s) {
    return static_cast<int>(s.game.world.findWithTag("Coin").size());
}

TEST(Coins, ACoinIsTakenOnceEvenWhenTwoHeroCollidersTouchItInOneStep) {
    LevelStage s;
    s.place("Coin", {5, 1, 0});
    s.place("Coin", {12, 1, 0});
    // A second collider of the hero's, arriving in the same step as its body.
    GameObject& shield = s.game.world.createObject("Shield", &s.hero->gameObject());
    shield.setTag("Player");
    shield.addComponent<BoxCollider>()->setSize({0.5f, 0.5f});
    // Relative to the hero, whose feet are at 0.05, this puts the box's centre at height 1.05,
    // right at the coins' height of 1.
    shield.transform().setLocalPosition({0, 1, 0});
    s.game.frames(2);
    ASSERT_EQ(coinsLeft(s), 2);
    // The score is static and shared by all tests in the process, so only its change from here
    // means anything.
    const int score = PlayerController::score;

    s.heroAt(5);
    // A single step, so that the body and the shield reach the coin together and not one after the
    // other.
    s.game.step();
    EXPECT_EQ(PlayerController::score, score + GameplayBalance::coinPoints);
    // Out and back in before the coin goes: nothing more.
    s.heroAt(0);
    s.game.step();
    s.heroAt(5);
    s.game.frames(3);
    EXPECT_EQ(PlayerController::score, score + GameplayBalance::coinPoints);
    // Both coins still exist, the taken one included; it is only its points that can't be had
    // again.
    EXPECT_EQ(s.count<PickUp_Coin>(), 2) << "still there for its pick animation";
    s.heroAt(0);
    // Half a second, which is past the 0.4 s that the taken coin stays.
    s.game.frames(30);
    EXPECT_EQ(coinsLeft(s), 1) << "gone 0.4 s after it was taken; the other one stays";
    EXPECT_EQ(s.game.world.find("CoinSparkle"), nullptr) << "the sparkle removed itself";
}

TEST(Gems, PointsLookAndSizeStayInTheirBounds) {
    LevelStage s;
    std::set<int> points;
    std::set<const Sprite*> looks;
    std::vector<Ref<GameObject>> gems;
    // Enough draws for both ends of the points range and every look to turn up; the checks below
    // need them all, not just values within bounds.
    for (int i = 0; i < 300; ++i) {
        gems.push_back(s.place("Gem", {20, 10, 0}));
    }
    s.game.frames(1);
    for (const auto& gem : gems) {
        const int p = gem->getComponent<PickUp_Brilliant>()->points();
        points.insert(p);
        // The sprite's address stands for the look, so gems sharing a sprite count once.
        looks.insert(gem->getComponent<SpriteRenderer>()->sprite().get());
        const Vec3 scale = gem->transform().localScale();
        EXPECT_EQ(scale.x, scale.y);
        EXPECT_GE(scale.x, 0.8f);
        EXPECT_LE(scale.x, 1.2f);
        EXPECT_EQ(scale.z, 1.0f);
    }
    // The set is sorted, so its first and last elements are the smallest and largest points drawn.
    EXPECT_EQ(*points.begin(), GameplayBalance::minBrilliantPoints);
    EXPECT_EQ(*points.rbegin(), GameplayBalance::maxBrilliantPoints - 1)
        << "the upper bound itself never comes up";
    const auto& all = gems.front()->getComponent<PickUp_Brilliant>()->sprites;
    EXPECT_EQ(looks.size(), all.size()) << "every look of the list, the last one too";
}

TEST(Gems, TheHeroTakesAGemOnceAndItsPointsATenthOfASecondLater) {
    LevelStage s;
    Ref<GameObject> gem = s.place("Gem", {3, 0.3f, 0});
    // Gives the gem a second to come to rest, since its position is read next and the hero is sent
    // there.
    s.game.frames(60);
    // Noted now because the gem no longer exists when the score is compared.
    const int worth = gem->getComponent<PickUp_Brilliant>()->points();
    const Vec3 at = gem->transform().position();
    const int score = PlayerController::score;
    s.heroAt(at.x);
    s.game.frames(3);
    // Three frames are 0.05 s, half of the delay; the six that follow bring it to 0.15 s.
    EXPECT_EQ(PlayerController::score, score) << "not yet";
    s.game.frames(6);
    EXPECT_EQ(PlayerController::score, score + worth);
    EXPECT_FALSE(gem);
}

TEST(HealthBottle, TakenOnlyByAHurtActiveHeroAndNeverAboveTheCeiling) {
    struct Case {
        const char* hero;
        float swordsman, archer;
        bool archerActive;
        bool taken;
        float after; // the active hero's health
    };
    const float full = GameplayBalance::Health_Maximum;
    const Case cases[] = {
        {"at full health", full, full, false, false, full},
        {"a little hurt", full - 100, full, false, true, full},
        {"badly hurt", 500, full, false, true, 500 + GameplayBalance::addedHealth},
        {"swordsman full, archer hurt, swordsman active", full, 400, false, false, full},
        {"swordsman full, archer hurt, archer active", full, 400, true, true,
         400 + GameplayBalance::addedHealth},
    };
    for (const Case& c : cases) {
        LevelStage s;
        if (c.archerActive) {
            s.hero->playeranim()->setController(s.hero->archermanAnimator);
        }
        // Set after the stage is built, replacing the full health it starts with.
        s.hero->SwordmanHealth = c.swordsman;
        s.hero->ArchermanHealth = c.archer;
        Ref<GameObject> bottle = s.place("HealthBottle", {3, 0.5f, 0});
        // Two seconds, so that the bottle's 1.5 s of settling are over and its body is gone.
        s.game.frames(120);
        ASSERT_TRUE(bottle);
        EXPECT_EQ(bottle->getComponent<RigidBody>(), nullptr) << "settled after 1.5 s";
        // Taken from the settled bottle, which need not lie where it was placed.
        const float x = bottle->transform().position().x;
        const float y = bottle->transform().position().y;
        s.game.frames(30);
        EXPECT_FLOAT_EQ(bottle->transform().position().y, y) << "and stays where it lies";
        s.heroAt(x);
        s.game.frames(3);
        EXPECT_EQ(!bottle, c.taken) << c.hero;
        // Only the active form's health is compared. With the swordsman active and full, the
        // archer's 400 does not make the bottle usable.
        EXPECT_FLOAT_EQ(c.archerActive ? s.hero->ArchermanHealth : s.hero->SwordmanHealth, c.after)
            << c.hero;
    }
}

TEST(Chests, AChestOpensOnceAndReleasesWhatItHolds) {
    struct Case {
        Chest_Behaviour::State current;
        int minGems, maxGems, bottles, bombs;
    };
    // With n from 5 to 9, between 4 and 8 gems come out, hence the -1 on the lower limit and the
    // -2 on the exclusive upper one.
    const Case cases[] = {
        // n drawn over [5, 10), and one fewer comes out.
        {Chest_Behaviour::State::brilliants, GameplayBalance::minBrilliantSpawn - 1,
         GameplayBalance::maxBrilliantSpawn - 2, 0, 0},
        {Chest_Behaviour::State::health, 0, 0, 1, 0},
        {Chest_Behaviour::State::bomb, 0, 0, 0, 1},
        {static_cast<Chest_Behaviour::State>(7), 0, 0, 1, 0}, // unknown content: a bottle
    };
    for (const Case& c : cases) {
        LevelStage s;
        Ref<GameObject> chest = s.place("Chest", {6, 0, 0});
        auto* behaviour = chest->getComponent<Chest_Behaviour>();
        // Set before the first frame, in place of whatever content the template came with.
        behaviour->current = c.current;
        s.game.frames(2);
        const int name = static_cast<int>(c.current);
        // Opened three times with half a second between, so a chest that released its content
        // again would exceed the counts below.
        for (int hit = 0; hit < 3; ++hit) {
            behaviour->PlayOpenAnim();
            s.game.frames(30);
        }
        EXPECT_TRUE(behaviour->opened()) << name;
        const int gems = s.count<PickUp_Brilliant>();
        EXPECT_GE(gems, c.minGems) << name;
        EXPECT_LE(gems, c.maxGems) << name;
        EXPECT_EQ(s.count<PickUp_Health>(), c.bottles) << name;
        EXPECT_EQ(s.count<BombScript>(), c.bombs) << name;
    }
}

TEST(Chests, GemCountsCoverTheirRangeAndARandomChestHoldsEachContent) {
    LevelStage s;
    std::set<int> counts;
    std::set<std::string> contents;
    for (int i = 0; i < 60; ++i) {
        Ref<GameObject> chest = s.place("Chest", {-20, 30, 0});
        auto* behaviour = chest->getComponent<Chest_Behaviour>();
        // Counts are taken anew each round because bottles and bombs from earlier rounds are not
        // cleared away.
        const int before = s.count<PickUp_Brilliant>();
        const int bottles = s.count<PickUp_Health>();
        const int bombs = s.count<BombScript>();
        behaviour->SpawnBrilliants();
        s.game.frames(1);
        // Counted before RandomSpawn, which may add gems of its own.
        counts.insert(s.count<PickUp_Brilliant>() - before);
        behaviour->RandomSpawn();
        s.game.frames(1);
        if (s.count<PickUp_Health>() > bottles) {
            contents.insert("health");
        }
        if (s.count<BombScript>() > bombs) {
            contents.insert("bomb");
        }
        // Neither a bottle nor a bomb was added, so by elimination the chest held gems.
        if (s.count<PickUp_Health>() == bottles && s.count<BombScript>() == bombs) {
            contents.insert("brilliants");
        }
        // Clears this round's gems, so that they don't pile up over sixty rounds.
        for (auto* gem : s.game.world.findObjectsOfType<PickUp_Brilliant>()) {
            s.game.world.destroy(gem->gameObject());
        }
        s.game.world.destroy(*chest);
        s.game.frames(1);
    }
    // The same 4 to 8 as above, but here each count has to occur at least once.
    EXPECT_EQ(counts, (std::set<int>{4, 5, 6, 7, 8}));
    EXPECT_EQ(contents, (std::set<std::string>{"brilliants", "bomb", "health"}));
}

} // namespace
} // namespace bb::test
