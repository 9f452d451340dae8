/*
 * Drives the boss through a simulated world and checks its patrol, sight, blows, damage zones,
 * sounds, death and the end of the level. Each test builds a fresh arena, adds a hero or decoys,
 * places the boss, then advances time and reads the boss's public fields, animator states and
 * audio clip. A turn shows both in the sign of the x scale and in pointSelection. The zone tests
 * switch the Animator off and set the activation flags themselves, which separates the damage from
 * the attack animations.
 */
#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Slider.h"
#include "game/GameplayBalance.h"
#include "game/enemies/Div_Baton_Attack.h"
#include "game/enemies/Div_Leg_Attack.h"
#include "game/enemies/Enemy_Div.h"
#include "game/level/FinishLevelScript.h"
#include "game/player/PlayerController.h"
#include "tests/support/EnemyField.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace bb::test {
namespace {

/// The field of the enemy tests with the boss of the game's template at x 0, facing right (its
/// reach ends 2.2 ahead, its rear sight line runs from 0.7 to 6 behind).
struct Arena : EnemyField {
    Enemy_Div& boss(const std::vector<float>& waypoints, int selection = 0) {
        return static_cast<Enemy_Div&>(place("Enemy_Div", 0, waypoints, selection));
    }
    /// Something on the hero's layer that is not the hero: the boss's sight and reach see it,
    /// the zones do not.
    GameObject& decoy(float x) {
        GameObject& d = game.world.createObject("Decoy");
        d.setLayer(game.world.data().layers().index("Player"));
        d.transform().setLocalPosition({x, 1, 0});
        d.addComponent<BoxCollider>()->setSize({0.9f, 2});
        return d;
    }
    static bool facesRight(const Component& c) { return c.transform().localScale().x > 0; }
};

// ---- sight, reach and turning ----

TEST(BossSight, TurnsOnlyToAHeroSeenBehindAndNeverWhileOneIsInReach) {
    struct Case {
        const char* label;
        float behindX; // what stands on the hero's layer behind the boss, which walks right
        bool inReach;  // and something in its reach as well
        bool turns;
    };
    // The near edge of the 0.9 wide decoy decides: at -5 it lies at -4.55, inside the 6 units of
    // the rear line, while at -8 it lies at -7.55 and stays unseen. A decoy at 1.6 fills 1.15 to
    // 2.05, within the reach.
    const Case cases[] = {
        {"on the rear sight line", -5, false, true},
        {"behind, beyond the sight line", -8, false, false},
        {"in reach, something on the rear line", -3, true, false},
    };
    for (const Case& c : cases) {
        Arena a;
        a.decoy(c.behindX);
        if (c.inReach) {
            a.decoy(1.6f);
        }
        // Both waypoints are too far to be reached in this test, so only sight can turn the boss
        // or move pointSelection from 0 to 1, whose goal of -20 lies the new way.
        Enemy_Div& boss = a.boss({20, -20});
        a.game.step();
        EXPECT_EQ(!Arena::facesRight(boss), c.turns) << c.label << ": on that very step";
        EXPECT_EQ(boss.pointSelection, c.turns ? 1 : 0) << c.label << ": the goal moves on";
        const float at = Arena::x(boss);
        a.seconds(0.3f);
        EXPECT_EQ(!Arena::facesRight(boss), c.turns) << c.label << ": still facing that way";
        const float walked = Arena::x(boss) - at;
        if (c.inReach) {
            EXPECT_EQ(walked, 0) << c.label << ": stands while something is in reach";
        } else {
            EXPECT_GT(c.turns ? -walked : walked, 1.0f) << c.label << ": walks the way it faces";
        }
    }
}

TEST(BossSight, AWaypointReachedWithTheHeroBehindTurnsItTwiceInOneStep) {
    Arena a;
    a.hero(-3);
    // Waypoint 0.05 is close enough to be reached in the first step, which causes one turn, and
    // the hero seen at -3 causes the other. The two mirrorings cancel while pointSelection goes
    // from 0 to 2; in the next step the hero is the one cause left, so a single turn remains.
    Enemy_Div& boss = a.boss({0.05f, -20, 20});
    a.game.step();
    EXPECT_TRUE(Arena::facesRight(boss)) << "turned and turned back";
    EXPECT_EQ(boss.pointSelection, 2) << "the goal moved on by two";
    a.game.step();
    EXPECT_FALSE(Arena::facesRight(boss)) << "and then it faces the hero";
}

TEST(BossSight, AtTheEndOfItsBeatWithTheHeroAheadItStandsFacingHimUntilHeLeaves) {
    Arena a;
    PlayerController& hero = a.hero(6.5f); // ahead of the waypoint at 2, beyond the reach
    // Standing at 2 the reach ends at 4.2, short of the hero at 6.5. Turning toward -20 would put
    // him 4.5 behind, on the rear sight line, and so turn the boss straight back. The loop checks
    // every step because a pair of turns would go unnoticed at the end.
    Enemy_Div& boss = a.boss({2, -20});
    for (int i = 0; i < 60; ++i) {
        a.game.step();
        ASSERT_TRUE(Arena::facesRight(boss)) << "no turning back and forth, step " << i;
    }
    EXPECT_FLOAT_EQ(Arena::x(boss), 2);
    EXPECT_EQ(boss.gameObject().getComponent<Animator>()->currentStateName(0), "Idle");
    // Now he is 38 units away, beyond the sight line, so the held turn can happen. Getting from 2
    // to below 0 in 0.5 s needs more than 4 units per second.
    hero.transform().setPosition({40, 0, 0});
    a.seconds(0.5f);
    EXPECT_FALSE(Arena::facesRight(boss)) << "on along its beat";
    EXPECT_LT(Arena::x(boss), 0);
}

// ---- attacks ----

TEST(BossAttack, StartsAtOnceThenOnceASecondChoosingEitherBlowAtRandom) {
    Arena a;
    // A decoy triggers attacks but has no health to lose, so the run can last 20 seconds without a
    // death ending it.
    a.decoy(1.6f);
    Enemy_Div& boss = a.boss({0.5f});
    auto* anim = boss.gameObject().getComponent<Animator>();
    std::vector<double> starts;
    int legs = 0, batons = 0;
    std::string before;
    for (int i = 0; i < 20 * 60; ++i) {
        a.game.frames(1);
        const std::string& now = anim->currentStateName(0);
        // Counts the frame in which the state changes to a blow, since one attack spans many
        // frames; two equal blows in a row count twice only if another state comes between them.
        if (now != before && (now == "LegAttack" || now == "BatonAttack")) {
            starts.push_back(a.game.world.time().time());
            (now == "LegAttack" ? legs : batons) += 1;
        }
        before = now;
    }
    EXPECT_FLOAT_EQ(Arena::x(boss), 0) << "it never walked";
    ASSERT_GE(starts.size(), 18u);
    EXPECT_LT(starts[0], 0.1) << "at once";
    for (std::size_t i = 1; i < starts.size(); ++i) {
        EXPECT_GE(starts[i] - starts[i - 1], 0.99) << "attack " << i;
        EXPECT_LE(starts[i] - starts[i - 1], 1.1) << "attack " << i;
    }
    EXPECT_GE(legs, 5);
    EXPECT_GE(batons, 5);
}

TEST(BossAttack, ADrawAboveOneHalfIsTheBatonAndOneHalfItselfTheLeg) {
    // nextafter gives the smallest float above 0.5, which pins the boundary: 0.5 itself still
    // picks the leg, the very next value the baton.
    const std::pair<float, const char*> cases[] = {
        {0, "Attack"}, {0.5f, "Attack"}, {std::nextafter(0.5f, 1.0f), "Attack2"}, {1, "Attack2"}};
    for (const auto& [draw, trigger] : cases) {
        EXPECT_STREQ(Enemy_Div::AttackFor(draw), trigger) << draw;
    }
}

TEST(BossAttack, EachBlowSwitchesItsOwnZoneOnAndOffOnceAndPlaysItsStrike) {
    struct Case {
        const char* trigger;
        bool Enemy_Div::*zone;
        bool Enemy_Div::*other;
        Asset<AudioClip> Enemy_Div::*strike;
    };
    const Case cases[] = {
        {"Attack", &Enemy_Div::islegattackactivated, &Enemy_Div::isbatonattackactivated,
         &Enemy_Div::Div_Hit},
        {"Attack2", &Enemy_Div::isbatonattackactivated, &Enemy_Div::islegattackactivated,
         &Enemy_Div::Div_Hit_2},
    };
    for (const Case& c : cases) {
        Arena a;
        Enemy_Div& boss = a.boss({20});
        a.game.frames(1);
        boss.gameObject().getComponent<Animator>()->setTrigger(c.trigger);
        int switchedOn = 0;
        bool wasLive = false;
        bool otherLive = false;
        bool struck = false;
        const auto* sound = boss.gameObject().getComponent<AudioSource>();
        for (int i = 0; i < 60; ++i) {
            a.game.frames(1);
            // Adds 1 on a change from off to on, so a zone that flickered would give 2. wasLive
            // has to be updated after this line, and at the end of the loop it holds the last
            // frame's state.
            switchedOn += boss.*c.zone && !wasLive ? 1 : 0;
            wasLive = boss.*c.zone;
            otherLive = otherLive || boss.*c.other;
            // Latched, because the same source also plays the walking steps and the strike may be
            // gone by the last frame.
            struck = struck || (sound->clip() == boss.*c.strike && sound->isPlaying());
        }
        EXPECT_EQ(switchedOn, 1) << c.trigger;
        EXPECT_FALSE(wasLive) << c.trigger << ": off again when the blow is over";
        EXPECT_FALSE(otherLive) << c.trigger;
        EXPECT_TRUE(struck) << c.trigger;
    }
}

TEST(BossSounds, StepsWhileWalkingAndItsDeathCryWhenItFalls) {
    Arena a;
    Enemy_Div& boss = a.boss({20});
    const auto* sound = boss.gameObject().getComponent<AudioSource>();
    a.seconds(1);
    EXPECT_EQ(sound->clip(), boss.Div_Walk);
    boss.Damage(GameplayBalance::Health_Enemy_Div);
    a.seconds(0.2f);
    EXPECT_EQ(sound->clip(), boss.Div_Death);
    EXPECT_TRUE(sound->isPlaying());
}

// ---- the damage zones ----

TEST(BossZones, HurtTheHeroInsideOnEveryPhysicsStepWhileLiveFromTheFirstStepTheyAre) {
    struct Case {
        const char* label;
        bool leg, baton;
        float perStep;
    };
    const Case cases[] = {
        {"leg", true, false, GameplayBalance::Damage_ByDivLeg},
        {"baton", false, true, GameplayBalance::Damage_ByDivBaton},
        {"both, no shared cooldown", true, true,
         GameplayBalance::Damage_ByDivLeg + GameplayBalance::Damage_ByDivBaton},
        {"neither", false, false, 0},
    };
    for (const Case& c : cases) {
        Arena a;
        PlayerController& hero = a.hero(1.3f); // inside both zones
        Enemy_Div& boss = a.boss({0.5f});
        // The flags come from this test alone, not from the attack animations.
        boss.gameObject().getComponent<Animator>()->setEnabled(false);
        // The hero is in contact for five steps before a flag goes up, so damage on the first live
        // step cannot depend on his entering the zone at that moment.
        for (int i = 0; i < 5; ++i) {
            a.game.step();
        }
        const float full = hero.SwordmanHealth;
        EXPECT_FLOAT_EQ(full, GameplayBalance::Health_Swordman) << c.label << ": idle zones";
        boss.islegattackactivated = c.leg;
        boss.isbatonattackactivated = c.baton;
        a.game.step();
        EXPECT_FLOAT_EQ(hero.SwordmanHealth, full - c.perStep) << c.label << ": first live step";
        a.game.step();
        // Measured from the same full value, so two live steps cost exactly twice the amount; with
        // both zones on, each step takes the leg's and the baton's damage together.
        EXPECT_FLOAT_EQ(hero.SwordmanHealth, full - 2 * c.perStep) << c.label << ": every step";
        boss.islegattackactivated = false;
        boss.isbatonattackactivated = false;
        a.game.step();
        EXPECT_FLOAT_EQ(hero.SwordmanHealth, full - 2 * c.perStep) << c.label << ": idle again";
    }
}

TEST(BossZones, SomethingElseOnTheHerosLayerInsideIsNoHero) {
    Arena a;
    // He is in the world but far outside the zones, so a loss would mean that the decoy's contact
    // was charged to him.
    PlayerController& hero = a.hero(-30);
    a.decoy(1.3f);
    Enemy_Div& boss = a.boss({0.5f});
    boss.gameObject().getComponent<Animator>()->setEnabled(false);
    a.game.step();
    boss.islegattackactivated = true;
    boss.isbatonattackactivated = true;
    a.seconds(0.2f);
    EXPECT_FLOAT_EQ(hero.SwordmanHealth, GameplayBalance::Health_Swordman);
}

// ---- health bar, death and the level's end ----

TEST(BossDeath, TheBarFollowsHealthAndTheBodyStaysWithoutCollidersOrLiveZones) {
    Arena a;
    Enemy_Div& boss = a.boss({20});
    a.game.step();
    const Slider* bar = boss.HealthSlider.get();
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->value(), 1);
    // The bar is read with no step in between, so Damage itself must update it. The numbers imply
    // a start of 3000: 3000 - 750 leaves 2250, and the second hit of 2250 lands on exactly 0.
    boss.Damage(750);
    EXPECT_FLOAT_EQ(bar->value(), 2250.0f / GameplayBalance::MaxHealth_Enemy_Div);
    a.seconds(0.1f);
    EXPECT_EQ(boss.gameObject().getComponent<Animator>()->currentStateName(1), "Hurt");
    boss.islegattackactivated = true; // a kick under way
    boss.Damage(2250);
    EXPECT_TRUE(boss.death_state()) << "dies at exactly 0";
    EXPECT_FLOAT_EQ(bar->value(), 0);
    EXPECT_FALSE(boss.islegattackactivated) << "no blow goes on from the body";
    a.game.step();
    EXPECT_EQ(boss.gameObject().getComponent<Collider>(), nullptr);
    const float at = Arena::x(boss);
    Ref<GameObject> body(&boss.gameObject());
    a.seconds(10);
    ASSERT_TRUE(body) << "the body stays";
    EXPECT_TRUE(body->activeInHierarchy()) << "and still counts as tagged Enemy";
    EXPECT_EQ(Arena::x(boss), at) << "no walking";
    EXPECT_EQ(body->getComponent<Animator>()->currentStateName(0), "Death");
    EXPECT_NE(body->getComponentInChildren<Div_Leg_Attack>(), nullptr) << "zones stay";
    EXPECT_NE(body->getComponentInChildren<Div_Baton_Attack>(), nullptr);
}

TEST(BossDeath, TheLevelFinishRunsOnceFourSecondsAfterTheLethalHitEvenIfTheHeroWasFirst) {
    for (const bool heroFirst : {false, true}) {
        Arena a;
        a.hero(-20);
        // The finish is 30 units from the hero, so he does not touch it himself; his earlier
        // finish is played by the direct call below.
        a.game.world.instantiate(TemplateRef{"Finish"}, {-50, 0, 0});
        Enemy_Div& boss = a.boss({20});
        a.game.frames(1);
        auto* finish = a.game.world.findObjectOfType<FinishLevelScript>();
        ASSERT_NE(finish, nullptr);
        const AudioSource& sound = *finish->gameObject().getComponent<AudioSource>();
        if (heroFirst) {
            finish->FinishGame();
        }
        boss.Damage(GameplayBalance::Health_Enemy_Div);
        a.seconds(1);
        boss.Damage(GameplayBalance::Health_Enemy_Div); // ignored: no second timer
        a.seconds(2.9f);
        EXPECT_EQ(finish->finished(), heroFirst) << "not before 4 s";
        EXPECT_FALSE(sound.isPlaying()) << "the hero's fanfare, if any, is over";
        a.seconds(0.2f);
        EXPECT_TRUE(finish->finished()) << "hero first " << heroFirst;
        ASSERT_TRUE(sound.isPlaying());
        EXPECT_LT(sound.time(), 0.2f) << "the boss's call just played the sound from the top";
        // The clock goes from 4.1 to 5.1 s after the lethal hit. The sound started at 4 s, so it
        // should stand near 1.1 s; a timer begun by the second hit would fire at 5 s and put it
        // back to about 0.1.
        a.seconds(1);
        EXPECT_GT(sound.time(), 1.0f) << "no call a second after: it ran once";
        EXPECT_NE(a.game.world.findObjectOfType<Enemy_Div>(), nullptr) << "the body stays";
    }
}

} // namespace
} // namespace bb::test
