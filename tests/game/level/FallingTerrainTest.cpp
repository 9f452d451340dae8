/*
 * Tests a platform that drops after a hundred unbroken steps of contact and a rock that falls once
 * the hero enters its trigger. Ledge calls the platform's trigger callbacks itself and advances
 * the world step by step, which makes the contact exact, while one case uses the real hero to show
 * that physics leads to the same result. Overhang links a trigger to a rock by hand and counts the
 * hero's deaths frame by frame.
 */
#include "engine/physics/CircleCollider.h"
#include "engine/physics/RigidBody.h"
#include "game/level/FallenRock.h"
#include "game/level/FallingPlatformScript.h"
#include "game/level/Falltherock.h"
#include "game/player/PlayerController.h"
#include "tests/support/GameWorld.h"

#include <gtest/gtest.h>

namespace bb::test {
namespace {

/// A falling platform high above the ground and a stand-in for the hero's collider far from
/// it, whose entries and exits the case reports itself, so that steps are counted exactly.
struct Ledge {
    Ledge() {
        platform = game.world.instantiate(TemplateRef{"FallingPlatform"}, {0, 20, 0})
                       ->getComponent<FallingPlatformScript>();
        GameObject& h = game.world.createObject("hero");
        h.setTag("Player");
        h.transform().setLocalPosition({50, 50, 0});
        hero = h.addComponent<BoxCollider>();
        game.frames(1);
        body = platform->gameObject().getComponent<RigidBody>();
    }
    /// Steps with the hero standing on it; true when it dropped during them.
    bool stand(int steps) {
        // Reports an entry but no exit, so the contact goes on after the call until leave() ends
        // it.
        platform->onTriggerEnter(*hero);
        // Read after the entry is reported, so the result covers only the steps. A platform that
        // was already falling gives false.
        const bool before = platform->isfalling;
        for (int i = 0; i < steps; ++i) {
            game.step();
        }
        return platform->isfalling && !before;
    }
    // The single step after the exit is the shortest break in contact a case can make.
    void leave() {
        platform->onTriggerExit(*hero);
        game.step();
    }
    GameWorld game;
    Ref<FallingPlatformScript> platform;
    Ref<BoxCollider> hero;
    Ref<RigidBody> body;
};

TEST(FallingPlatform, DropsOnTheHundredthStepOfContactAndACountBrokenByOneStepStartsAgain) {
    struct Case {
        std::vector<int> standings; // steps on, with one step off between them
        bool drops;
    };
    // Only an unbroken run counts: 99 and 99 make 198 steps on the platform without a drop,
    // because each run stops one short, while 99 and then 100 drops it within the second run.
    const Case cases[] = {
        {{99}, false}, {{100}, true}, {{99, 99}, false}, {{99, 100}, true}, {{50, 50, 99}, false},
    };
    for (const Case& c : cases) {
        // A drop is never undone, so each case needs its own platform.
        Ledge ledge;
        for (std::size_t i = 0; i < c.standings.size(); ++i) {
            if (i > 0) {
                ledge.leave();
            }
            ledge.stand(c.standings[i]);
        }
        EXPECT_EQ(ledge.platform->isfalling, c.drops) << c.standings.size() << " standings";
        // Before the drop the body is kinematic with no gravity, and both change together.
        // Checking the flag alone would pass for a platform that hangs in the air.
        EXPECT_EQ(ledge.body->isKinematic(), !c.drops);
        EXPECT_EQ(ledge.body->gravityScale(), c.drops ? 1.0f : 0.0f);
    }
}

TEST(FallingPlatform, OnceDroppedItFallsAndNeverComesBack) {
    Ledge ledge;
    ASSERT_TRUE(ledge.stand(100));
    ledge.leave();
    ledge.game.frames(60);
    EXPECT_TRUE(ledge.platform->isfalling);
    EXPECT_FALSE(ledge.body->isKinematic());
    // It started at y 20, so it must have come down more than 5 units in these 60 frames.
    EXPECT_LT(ledge.platform->transform().position().y, 15.0f) << "it fell";
    ledge.stand(200);
    EXPECT_FALSE(ledge.body->isKinematic()) << "standing on it again changes nothing";
}

TEST(FallingPlatform, TheRealHeroStandingOnItBringsItDown) {
    GameWorld game;
    // The ground lies 6 below the platform, which leaves the hero room to pass the -3 checked at
    // the end.
    game.ground(-10, 10, -6);
    Ref<FallingPlatformScript> platform =
        game.world.instantiate(TemplateRef{"FallingPlatform"}, {0, 0, 0})
            ->getComponent<FallingPlatformScript>();
    Ref<PlayerController> hero =
        game.world.instantiate(TemplateRef{"Hero"}, {0, 0.5f, 0})->getComponent<PlayerController>();
    int steps = 0;
    // The cap ends the loop if the platform never drops. The hero starts half a unit up, so the
    // count may run a few steps over 100 while he settles on it.
    while (!platform->isfalling && steps < 200) {
        game.step();
        ++steps;
    }
    EXPECT_TRUE(platform->isfalling);
    EXPECT_GE(steps, 100) << "a hundred steps of contact at least";
    EXPECT_LT(steps, 110);
    game.frames(60);
    EXPECT_LT(hero->transform().position().y, -3.0f) << "the hero went down with it";
}

/// A rock hanging over the hero's head with its trigger around the hero.
struct Overhang {
    explicit Overhang(float rockHeight) {
        game.ground(-10, 10, 0);
        // He starts 3 units to the side, so that the rock stays up until a case moves him under it
        // or releases it directly.
        hero = game.world.instantiate(TemplateRef{"Hero"}, {3, 0.1f, 0})
                   ->getComponent<PlayerController>();
        rock = game.world.instantiate(TemplateRef{"FallingRock"}, {0, rockHeight, 0})
                   ->getComponent<FallenRock>();
        trigger = game.world.instantiate(TemplateRef{"RockTrigger"}, {0, 2, 0})
                      ->getComponent<Falltherock>();
        // The link has to be in place before the frames run, since the trigger has no rock of its
        // own to release otherwise.
        trigger->fallrock = rock;
        game.frames(10);
    }
    /// Deaths counted over the frames.
    int deathsOver(int frames) {
        // Counts changes from alive to dead, not frames spent dead: a hero who lies dead for 30
        // frames adds one, and one who revives and dies again adds two. A death already under way
        // at the call is not counted.
        int deaths = 0;
        bool dead = hero->death_state();
        for (int i = 0; i < frames; ++i) {
            game.frames(1);
            deaths += hero->death_state() && !dead ? 1 : 0;
            dead = hero->death_state();
        }
        return deaths;
    }
    void walkUnder() { hero->transform().setLocalPosition({0, 0.1f, 0}); }
    GameWorld game;
    Ref<PlayerController> hero;
    Ref<FallenRock> rock;
    Ref<Falltherock> trigger;
};

TEST(FallingRock, HangsUntilTheHeroEntersItsTriggerThenKillsHimOnceOnContact) {
    Overhang o(6);
    // An idle second first, so the death counted later can be put down to walking under the rock.
    EXPECT_EQ(o.deathsOver(60), 0);
    EXPECT_NEAR(o.rock->transform().position().y, 6.0f, 1e-4f) << "hanging";
    o.walkUnder();
    EXPECT_EQ(o.deathsOver(75), 1) << "the rock falls on the hero: one death";
    EXPECT_LT(o.rock->transform().position().y, 3.0f) << "it came down";
    EXPECT_EQ(o.deathsOver(90), 0) << "revived at his revive point, away from the rock";
    EXPECT_FALSE(o.hero->death_state());
}

TEST(FallingRock, KillsEvenLyingStillAndAnotherEntryChangesNothing) {
    Overhang o(6);
    // Released directly, so the rock lands while the hero stands clear of it and is still alive
    // for the second half.
    o.rock->Fall();
    o.game.frames(90);
    // Kept because the hero is placed relative to where the rock came to rest, which need not be x
    // 0.
    const Vec3 landed = o.rock->transform().position();
    ASSERT_LT(landed.y, 1.0f);
    // Walking into the trigger again after the fall.
    o.trigger->onTriggerEnter(*o.hero->gameObject().getComponent<BoxCollider>());
    o.game.frames(5);
    // The tolerance of 0 asks for exactly 1: a second entry must not change the gravity of a rock
    // that has landed.
    EXPECT_NEAR(o.rock->gameObject().getComponent<RigidBody>()->gravityScale(), 1.0f, 0);
    EXPECT_FALSE(o.hero->death_state());
    // He is set down just to the right of the rock and walks left into it, so the rock itself does
    // not move towards him.
    o.hero->transform().setLocalPosition({landed.x + 1.2f, 0.1f, 0});
    o.hero->horizontal_axis = -1;
    EXPECT_EQ(o.deathsOver(40), 1) << "walking into the lying rock kills";
}

TEST(FallingRock, WhatIsNotTheHeroIsNotHurtAndReleasesNothing) {
    Overhang o(6);
    GameObject& box = o.game.world.createObject("crate");
    // Dropped from between the rock and the trigger's position, so it falls through the place
    // where the hero would set the rock off.
    box.transform().setLocalPosition({0.2f, 3, 0});
    box.addComponent<RigidBody>();
    box.addComponent<BoxCollider>()->setSize({0.5f, 0.5f});
    o.game.frames(60);
    EXPECT_NEAR(o.rock->transform().position().y, 6.0f, 1e-4f) << "only the hero releases it";
    // Now the rock comes down on the crate's side while the hero stands apart, and his health must
    // stay full.
    o.rock->Fall();
    o.game.frames(60);
    EXPECT_EQ(o.hero->SwordmanHealth, o.hero->maxHealth);
}

} // namespace
} // namespace bb::test
