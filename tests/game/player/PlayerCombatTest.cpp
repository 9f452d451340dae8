/*
 * Tests the hero's fighting on flat ground: attack and switch cooldowns, arrows, sword strikes and
 * the damage they add up to. An Arena supplies the hero and helpers that place targets and let
 * time pass in frames of a sixtieth of a second. Some tests go through Attack(), with its cooldown
 * and animation; others call FireRocket() or MakeDamageWithSword() directly to look at the blow
 * itself. Results are read from the test enemies' hit counters and health, the animator states and
 * the HUD.
 */
#include "engine/animation/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "game/GameplayBalance.h"
#include "game/player/PlayerController.h"
#include "game/player/ProjectileController.h"
#include "tests/game/enemies/TestEnemy.h"
#include "tests/support/GameWorld.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace bb::test {
namespace {

/// A hero standing at x 0 on flat ground, with the level's HUD and pause panel.
struct Arena {
    // The half second at the end lets the hero start and settle on the ground before a test acts.
    Arena() {
        registerTestEnemies();
        game.ground(-40, 40, 0);
        hero = game.world.instantiate(TemplateRef{"Hero"}, {})->getComponent<PlayerController>();
        game.frames(30);
    }

    /// A box in the air at (x, y), 1 unit high.
    GameObject& box(const char* name, float x, float width, const char* layer, const char* tag,
                    float y = 1.0f) {
        GameObject& o = game.world.createObject(name);
        o.setLayer(game.world.data().layers().index(layer));
        o.setTag(tag);
        o.transform().setLocalPosition({x, y, 0});
        o.addComponent<BoxCollider>()->setSize({width, 1});
        return o;
    }
    WalkingEnemy& enemy(const char* name, float x, float width = 0.2f, const char* tag = "Enemy",
                        float y = 1.0f) {
        auto* e = box(name, x, width, "Enemies", tag, y).addComponent<WalkingEnemy>();
        e->health = GameplayBalance::Health_Enemy_Swordman;
        return *e;
    }
    /// The level's chest, standing on the ground at x.
    Animator& chest(float x) {
        return *game.world.instantiate(TemplateRef{"Chest"}, {x, 0, 0})->getComponent<Animator>();
    }
    ProjectileController* arrow() { return game.world.findObjectOfType<ProjectileController>(); }
    // Rounds instead of cutting off, so a float product just below a whole number loses no frame:
    // 0.35 s gives 21 frames.
    void seconds(float s) { game.frames(static_cast<int>(std::lround(s * 60))); }
    // The hero turns by walking, so he also shifts a little to the left; a test that needs his
    // position must read it afterwards.
    void faceLeft() {
        hero->horizontal_axis = -1;
        game.step();
        hero->horizontal_axis = 0;
        game.step();
        ASSERT_LT(hero->transform().localScale().x, 0);
    }
    bool attacking() {
        const std::string& state = hero->playeranim()->currentStateName(0);
        return state == "Swordsman_Attack" || state == "Archerman_Attack";
    }
    /// Runs `s` seconds and counts how many attacks began in them.
    int attacksBegun(float s) {
        int begun = 0;
        bool was = attacking();
        for (int i = 0; i < std::lround(s * 60); ++i) {
            game.frames(1);
            const bool now = attacking();
            begun += now && !was ? 1 : 0;
            was = now;
        }
        return begun;
    }

    GameWorld game;
    Ref<PlayerController> hero;
};

// ---- the shared attack cooldown ----

TEST(HeroAttack, OneCooldownOfBothFormsRefusesASecondPressWithin065Seconds) {
    struct Case {
        float gap;
        bool switchBetween;
        int attacks;
    };
    // The cooldown is 0.65 s, so a press after 0.3 s is lost and one after 0.7 s counts. The rows
    // with a switch expect the same numbers, because changing form must not give a fresh cooldown.
    const Case cases[] = {{0.3f, false, 1}, {0.7f, false, 2}, {0.3f, true, 1}, {0.7f, true, 2}};
    for (const Case& c : cases) {
        Arena a;
        a.hero->Attack();
        // These 0.1 s are part of the gap: a switch happens 0.1 s after the first press and the
        // remaining gap - 0.1 s follows, so the second press comes at the same time with or
        // without it.
        int attacks = a.attacksBegun(0.1f);
        if (c.switchBetween) {
            a.hero->ChangeCharacter();
        }
        attacks += a.attacksBegun(c.gap - 0.1f);
        a.hero->Attack();
        attacks += a.attacksBegun(1.2f);
        EXPECT_EQ(attacks, c.attacks) << "second press " << c.gap << " s later"
                                      << (c.switchBetween ? ", after a switch" : "");
    }
}

// ---- switching ----

TEST(HeroSwitch, TwiceWithin07SecondsSwitchesOnce) {
    struct Case {
        float gap;
        bool swordsmanAfter;
    };
    // After 0.4 s the second switch is refused and the archer stays; after 0.8 s it is accepted
    // and the swordsman is back.
    for (const Case c : {Case{0.4f, false}, Case{0.8f, true}}) {
        Arena a;
        ASSERT_TRUE(a.hero->swordsmanActive()) << "level 1 starts with the swordsman";
        a.hero->ChangeCharacter();
        EXPECT_FALSE(a.hero->swordsmanActive());
        a.seconds(c.gap);
        a.hero->ChangeCharacter();
        EXPECT_EQ(a.hero->swordsmanActive(), c.swordsmanAfter)
            << "second switch " << c.gap << " s later";
    }
}

TEST(HeroSwitch, ShowsTheNewFormsHealthAndAttackPicture) {
    Arena a;
    Slider& bar = *a.game.world.find("HealthSlider")->getComponent<Slider>();
    Image& picture = *a.game.world.find("Attack_Image")->getComponent<Image>();
    a.hero->Damage(300, nullptr);
    a.game.frames(1);
    // Damage of 300 leaves 0.7 of the bar, which puts full health at 1000.
    EXPECT_FLOAT_EQ(bar.value(), 0.7f);
    a.hero->ChangeCharacter();
    EXPECT_TRUE(a.hero->swordsmanActive()) << "no switching while the hurt animation plays";

    // 0.4 s is shorter than the 0.7 s switch cooldown, so this also shows that the switch refused
    // during the hurt animation did not start the cooldown.
    a.seconds(0.4f);
    a.hero->ChangeCharacter();
    ASSERT_FALSE(a.hero->swordsmanActive());
    EXPECT_FLOAT_EQ(bar.value(), 1.0f) << "the archer's own, untouched health";
    EXPECT_EQ(picture.sprite(), a.hero->BowIcon);

    // Waits out the 0.7 s cooldown that the successful switch has started.
    a.seconds(0.75f);
    a.hero->ChangeCharacter();
    ASSERT_TRUE(a.hero->swordsmanActive());
    // The swordsman's loss of 300 was kept while the archer was active: each form has its own
    // health.
    EXPECT_FLOAT_EQ(bar.value(), 0.7f);
    EXPECT_EQ(picture.sprite(), a.hero->SwordIcon);
}

// ---- arrows ----

TEST(HeroArrow, FliesTheWayTheHeroFacesTurnedWhenLeft) {
    // Multiplying by facing turns leftward values positive, so the same limits serve both
    // directions.
    for (const float facing : {1.0f, -1.0f}) {
        Arena a;
        if (facing < 0) {
            a.faceLeft();
        }
        // Read after the turn, since faceLeft() moves the hero.
        const float heroX = a.hero->transform().position().x;
        a.hero->FireRocket();
        ProjectileController* arrow = a.arrow();
        ASSERT_NE(arrow, nullptr);
        EXPECT_FLOAT_EQ(arrow->transform().localRotation(), facing > 0 ? 0.0f : 180.0f);
        a.game.step();
        EXPECT_GT(arrow->gameObject().getComponent<RigidBody>()->velocity().x * facing, 10)
            << "facing " << facing;
        a.seconds(0.3f);
        // More than 3 units in 0.3 s fits the speed of over 10 checked above.
        EXPECT_GT((arrow->transform().position().x - heroX) * facing, 3) << "facing " << facing;
    }
}

// An arrow needs both the tag and an enemy component to hit. The first two obstacles lack one of
// these each, and the wall lacks both.
TEST(HeroArrow, PassesWhatIsNotATaggedEnemyAndStopsInTheEnemyBehind) {
    Arena a;
    WalkingEnemy& untagged = a.enemy("UntaggedEnemy", 3, 0.4f, "Untagged");
    a.box("TaggedProp", 5, 0.4f, "Enemies", "Enemy");
    a.box("Wall", 6, 0.4f, "Ground", "Untagged");
    WalkingEnemy& target = a.enemy("Target", 9, 0.4f);
    a.hero->FireRocket();
    // A Ref turns false when its object is destroyed, so it can be tested after the hit; a raw
    // pointer would dangle.
    Ref<ProjectileController> arrow = a.arrow();
    a.seconds(0.3f);
    EXPECT_TRUE(arrow) << "flew on through the first three";
    EXPECT_EQ(untagged.hits, 0);
    a.seconds(0.4f);
    EXPECT_EQ(target.hits, 1);
    EXPECT_FLOAT_EQ(target.health,
                    GameplayBalance::Health_Enemy_Swordman - GameplayBalance::Damage_ByPlayerArrow);
    EXPECT_FALSE(arrow) << "gone at its first enemy";
}

TEST(HeroArrow, ThatMeetsNoEnemyIsGoneAfterItsAliveTime) {
    Arena a;
    a.hero->FireRocket();
    Ref<ProjectileController> arrow = a.arrow();
    ASSERT_TRUE(arrow);
    const float aliveTime = arrow->aliveTime;
    ASSERT_GT(aliveTime, 0.2f);
    const double born = a.game.world.time().time();
    double gone = -1;
    // Four seconds at most; if the arrow is still there, gone stays -1 and the comparison fails.
    for (int i = 0; i < 240 && gone < 0; ++i) {
        a.game.frames(1);
        if (!arrow) {
            gone = a.game.world.time().time() - born;
        }
    }
    // The loss is noticed at the end of a frame, so it may be seen up to one frame late.
    EXPECT_NEAR(gone, aliveTime, 1.0 / 60 + 1e-6);
}

// ---- the sword ----

TEST(HeroSword, OneStrikeHurtsTheFirstEnemyOnItsSegmentAndOpensAChest) {
    struct Case {
        const char* first; // what lies nearest on the strike's segment
        int firstHits, fartherHits;
    };
    // The sword, unlike the arrow, also hurts an enemy without the tag. A plain collider takes up
    // the strike without a hit, and the farther enemy is spared in each case.
    const Case cases[] = {{"enemy", 1, 0}, {"untagged enemy", 1, 0}, {"plain collider", 0, 0}};
    for (const Case& c : cases) {
        Arena a;
        const std::string first = c.first;
        // Stays null for the plain collider, which has no hit counter to check.
        WalkingEnemy* near = nullptr;
        if (first == "plain collider") {
            a.box("Shield", 0.8f, 0.2f, "Enemies", "Enemy");
        } else {
            near = &a.enemy("Near", 0.8f, 0.2f, first == "enemy" ? "Enemy" : "Untagged");
        }
        WalkingEnemy& farther = a.enemy("Farther", 1.35f);
        // The chest stands between the near target, at 0.8, and the farther enemy, at 1.35. It
        // must open even when something nearer has stopped the strike.
        Animator& chest = a.chest(1.1f);
        a.hero->Attack(); // the attack animation strikes at its hit frame
        a.seconds(0.5f);
        if (near != nullptr) {
            EXPECT_EQ(near->hits, c.firstHits) << c.first;
        }
        EXPECT_EQ(farther.hits, c.fartherHits) << c.first;
        EXPECT_EQ(chest.currentStateName(0), "Open") << c.first;
    }
}

// ---- balance: what it takes to kill an enemy swordsman ----

TEST(HeroBalance, SixArrowsOrThreeStrikesKillAnEnemySwordsman) {
    struct Case {
        const char* weapon;
        int blows;
        float apart;
        int hits;
        float health;
    };
    // The numbers fit 210 health, 35 per arrow and 75 per strike: 210 - 6 x 35 = 0 and 210 - 3 x
    // 75 = -15, so health is not held at 0. Strikes 0.25 s apart both count; of two 0.1 s apart
    // just one does, which leaves 135.
    const Case cases[] = {
        {"arrow", 5, 0.35f, 5, 35},  {"arrow", 6, 0.35f, 6, 0},  {"sword", 2, 0.25f, 2, 60},
        {"sword", 3, 0.25f, 3, -15}, {"sword", 2, 0.1f, 1, 135}, // the strike's own cooldown: a
                                                                 // double event strikes once
    };
    for (const Case& c : cases) {
        Arena a;
        const bool arrows = std::string(c.weapon) == "arrow";
        WalkingEnemy& e = a.enemy("Swordsman", arrows ? 4.0f : 1.0f, 0.4f);
        for (int i = 0; i < c.blows; ++i) {
            // Called directly, the blows skip Attack() and its 0.65 s cooldown, so they can follow
            // each other as closely as the row says.
            arrows ? a.hero->FireRocket() : a.hero->MakeDamageWithSword();
            a.seconds(c.apart);
        }
        // Gives the last arrow time to cover the 4 units to its target.
        a.seconds(0.3f);
        EXPECT_EQ(e.hits, c.hits) << c.blows << " " << c.weapon;
        EXPECT_FLOAT_EQ(e.health, c.health) << c.blows << " " << c.weapon;
    }
}

} // namespace
} // namespace bb::test
