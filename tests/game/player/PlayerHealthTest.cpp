/*
 * Plays short scenes in simulated worlds to pin down how the hero is hurt, healed, killed and
 * revived, what a death zone does to other bodies, and where the level exits lead. Most tests
 * build a Stage, act on the hero directly, run frames, and then read back health, animation, sound
 * and the HUD. The tests of saving and scene changes use Levels instead, because they need a scene
 * list and a preference store in a scratch folder. Table-driven tests build a new fixture for each
 * row, so one row's wounds or position can't leak into the next.
 */
#include "engine/EngineSetup.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/Runner.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/GameplayBalance.h"
#include "game/audio/SoundControl.h"
#include "game/level/DestroyEffect.h"
#include "game/player/PlayerController.h"
#include "tests/game/enemies/TestEnemy.h"
#include "tests/support/GameWorld.h"
#include "tests/support/TestData.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace bb::test {
namespace {

/// A hero placed at `at` over flat ground (or none), with the shared sound-effect player.
struct Stage {
    // The stale sound player has to be cleared before the new one is created, and the ground goes
    // in before the hero so that it has something to stand on. The closing frame lets the new
    // objects run once before a test touches them. The ground reaches ten units to either side of
    // the hero, which the tests with distant objects rely on.
    explicit Stage(Vec3 at = {0, 0, 0}, bool withGround = true) {
        registerTestEnemies();
        SoundControl::instance = nullptr; // a player left by an earlier world
        if (withGround) {
            game.ground(at.x - 10, at.x + 10, at.y);
        }
        game.world.instantiate(TemplateRef{"SoundControl"}, {});
        hero = game.world.instantiate(TemplateRef{"Hero"}, at)->getComponent<PlayerController>();
        game.frames(1);
    }
    // Rounds to the nearest frame instead of truncating, so a product just below a whole number
    // doesn't lose one: 0.4 s gives 24 frames and 0.15 s gives 9.
    void seconds(float s) { game.frames(static_cast<int>(std::lround(s * 60))); }
    Animator& anim() { return *hero->playeranim(); }
    float bar() { return game.world.find("HealthSlider")->getComponent<Slider>()->value(); }
    std::string scoreText() { return game.world.find("GameScore")->getComponent<Text>()->text(); }
    /// Whether the shared player is sounding one of the hero's moans.
    bool moaning() {
        // A missing sound player counts as silence, so this can be asked at any time. Comparing
        // the clip with the hero's own list keeps other effects on the same source from passing as
        // a moan.
        AudioSource* source =
            SoundControl::instance ? SoundControl::instance->efxSource.get() : nullptr;
        if (source == nullptr || !source->isPlaying()) {
            return false;
        }
        const auto& moans = hero->DamageMoans;
        return std::find(moans.begin(), moans.end(), source->clip()) != moans.end();
    }
    // The hero turns during a step in which it is pushed, so the push lasts exactly one step. The
    // second step runs with the axis back at zero, leaving the new facing but no continued walk.
    void face(float direction) {
        hero->horizontal_axis = direction;
        game.step();
        hero->horizontal_axis = 0;
        game.step();
    }
    /// Runs frames until the hero is alive again; the seconds it took, or -1.
    double untilRevived(float limit = 2) {
        // The default limit of 2 s allows 120 frames. Callers assert a result above zero, which
        // rejects the -1 of a hero that stayed dead.
        const double from = game.world.time().time();
        for (int i = 0; i < std::lround(limit * 60); ++i) {
            game.frames(1);
            if (!hero->death_state()) {
                return game.world.time().time() - from;
            }
        }
        return -1;
    }

    // Declared before the hero reference, so the reference is destroyed first and the world last.
    GameWorld game;
    Ref<PlayerController> hero;
};

// ---- damage and healing ----

TEST(HeroHealth, DamageLowersOnlyTheActiveFormsHealth) {
    Stage s;
    // 1000 - 250 leaves 750, and the bar shows that as a fraction of 1000, hence 0.75.
    s.hero->Damage(250, nullptr);
    EXPECT_FLOAT_EQ(s.hero->SwordmanHealth, 750);
    EXPECT_FLOAT_EQ(s.hero->ArchermanHealth, 1000);
    EXPECT_FLOAT_EQ(s.bar(), 0.75f);
    s.seconds(0.4f); // the hurt animation blocks switching
    s.hero->ChangeCharacter();
    ASSERT_FALSE(s.hero->swordsmanActive());
    // The bar must now follow the archer: 900 of 1000 gives 0.9, while the swordsman keeps the
    // earlier 750.
    s.hero->Damage(100, nullptr);
    EXPECT_FLOAT_EQ(s.hero->ArchermanHealth, 900);
    EXPECT_FLOAT_EQ(s.hero->SwordmanHealth, 750);
    EXPECT_FLOAT_EQ(s.bar(), 0.9f);
}

TEST(HeroHealth, DeathComesAtZeroOrBelow) {
    struct Case {
        std::vector<float> hits;
        float health;
        bool dead;
    };
    const float bomb = GameplayBalance::Damage_ByBomb;
    // The bomb rows hold for a bomb of 400: two leave 1000 - 800 = 200, and a third goes to -200.
    // Health isn't clamped at zero, so death has to be tested as zero or less. The 999 row pins
    // the other side of that limit.
    const Case cases[] = {
        {{999}, 1, false},
        {{1000}, 0, true},
        {{600, 400}, 0, true},
        {{bomb, bomb}, 200, false},
        {{bomb, bomb, bomb}, -200, true},
    };
    for (const Case& c : cases) {
        Stage s;
        ASSERT_FLOAT_EQ(s.hero->SwordmanHealth, GameplayBalance::Health_Swordman);
        for (float hit : c.hits) {
            s.hero->Damage(hit, nullptr);
            // Separates the hits by a frame; hits that share a frame have a test of their own
            // below.
            s.game.frames(1);
        }
        EXPECT_FLOAT_EQ(s.hero->SwordmanHealth, c.health) << c.hits.size() << " hits";
        EXPECT_EQ(s.hero->death_state(), c.dead) << c.hits.size() << " hits";
    }
}

TEST(HeroHealth, TwoLethalHitsInOneFrameMakeOneDeathAndOneRevival) {
    Stage s;
    // No frame runs between these two calls, so the death must take effect inside the first. If
    // the second were counted, health would read -1000.
    s.hero->Damage(1000, nullptr);
    s.hero->Damage(1000, nullptr);
    EXPECT_FLOAT_EQ(s.hero->SwordmanHealth, 0) << "the second hit finds the hero dead";
    // Counted after the death and before the revival, so effects that already exist don't disturb
    // the difference of one.
    const auto effectsBefore = s.game.world.findObjectsOfType<DestroyEffect>().size();
    ASSERT_GT(s.untilRevived(), 0);
    EXPECT_EQ(s.game.world.findObjectsOfType<DestroyEffect>().size(), effectsBefore + 1)
        << "one revival, one revival effect";
}

TEST(HeroHealth, AddHealthStopsAtTheCeiling) {
    struct Case {
        bool archer;
        float before, after;
    };
    // The middle row shows the plain sum, 500 + 350 = 850. The other two would reach 1250 and must
    // stop at 1000, once for each form.
    for (const Case c : {Case{false, 900, 1000}, Case{false, 500, 850}, Case{true, 900, 1000}}) {
        Stage s;
        if (c.archer) {
            s.hero->ChangeCharacter();
        }
        // Damage goes to the active form, so the switch above has to come first for the archer
        // row.
        s.hero->Damage(1000 - c.before, nullptr);
        s.hero->AddHealth(GameplayBalance::addedHealth);
        const float active = c.archer ? s.hero->ArchermanHealth : s.hero->SwordmanHealth;
        // The inactive form must stay at 1000, which shows that neither the wound nor the healing
        // spilled over to it.
        const float other = c.archer ? s.hero->SwordmanHealth : s.hero->ArchermanHealth;
        EXPECT_FLOAT_EQ(active, c.after) << c.before;
        EXPECT_FLOAT_EQ(other, 1000) << c.before;
        EXPECT_FLOAT_EQ(s.bar(), c.after / 1000) << c.before;
    }
}

// ---- death and revival ----

TEST(HeroDeath, ADeathZoneKillsSilentlyAndAnyOtherCauseWithAnimationAndMoan) {
    struct Case {
        const char* zone; // a death-zone template below the hero, or none: a fire hits it
        const char* picture;
    };
    const Case cases[] = {{"DeathZone_Water", "water"},
                          {"DeathZone_Lava", "lava"},
                          {"DeathZone_Spikes", "spikes_pit"},
                          {nullptr, nullptr}};
    for (const Case& c : cases) {
        const std::string label = c.zone != nullptr ? c.zone : "fire";
        const bool zone = c.zone != nullptr;
        // The zone lies four units below the start, so the hero reaches it by falling and the zone
        // itself deals the death. In the fire row the hero is still falling when it is hit.
        Stage s({0, 0, 0}, false); // no ground: the hero falls
        if (zone) {
            Ref<GameObject> z = s.game.world.instantiate(TemplateRef{c.zone}, {0, -4, 0});
            ASSERT_TRUE(z) << label;
            EXPECT_TRUE(z->compareTag("DeathZone")) << label;
            auto* picture = z->getComponentInChildren<SpriteRenderer>();
            ASSERT_NE(picture, nullptr) << label;
            EXPECT_EQ(picture->sprite()->name(), c.picture) << label;
        } else {
            GameObject& fire = s.game.world.createObject("Fire");
            s.seconds(0.3f);
            // The source object is passed along because the kind of death depends on it: the fire
            // isn't given the death-zone tag, so this death must be animated and heard.
            s.hero->Damage(5000, &fire);
        }
        double deathAt = -1;
        // Waits up to two seconds. The fire row is already dead here and leaves after one frame,
        // so its recorded time is at most a frame late.
        for (int i = 0; i < 120 && deathAt < 0; ++i) {
            s.game.frames(1);
            if (s.hero->death_state()) {
                deathAt = s.game.world.time().time();
            }
        }
        ASSERT_GE(deathAt, 0) << label << " kills";
        // Animation and sound are read one frame after the death was noticed, not in the same
        // frame.
        s.game.frames(1);
        EXPECT_EQ(s.anim().getBool("IsDead"), !zone) << label;
        EXPECT_EQ(s.anim().currentStateName(0) == "Death", !zone) << label;
        EXPECT_EQ(s.moaning(), !zone) << label;
        ASSERT_GT(s.untilRevived(), 0) << label;
        // Revival is due 0.8 s after death. Both moments are seen only at frame ends, so the
        // tolerance is one and a half frames, or 0.025 s.
        EXPECT_NEAR(s.game.world.time().time() - deathAt, 0.8, 1.5 / 60) << label;
        EXPECT_FALSE(s.anim().getBool("IsDead")) << label;
    }
}

TEST(HeroDeath, GravityStopsOnDeathAndComesBackThreefoldOnRevival) {
    Stage s;
    auto* body = s.hero->gameObject().getComponent<RigidBody>();
    s.hero->Damage(5000, nullptr);
    // Read without running a frame, so Damage itself has to switch gravity off; a later update
    // would be too late for this check.
    EXPECT_EQ(body->gravityScale(), 0);
    ASSERT_GT(s.untilRevived(), 0);
    EXPECT_EQ(body->gravityScale(), 3);
}

TEST(HeroHurt, AHitKnocksTheHeroBackAgainstItsFacingAndUp) {
    for (const float facing : {1.0f, -1.0f}) {
        Stage s;
        s.face(facing);
        // Lets the short walk from turning die out, so the sideways speed measured below comes
        // from the hit.
        s.seconds(0.5f);
        s.hero->Damage(100, nullptr);
        s.game.step();
        const Vec2 v = s.hero->gameObject().getComponent<RigidBody>()->velocity();
        // Multiplying by the facing folds both directions into one check: facing right needs a
        // negative speed, and facing left a positive one, since that times -1 is below zero.
        EXPECT_LT(v.x * facing, 0) << "facing " << facing;
        EXPECT_GT(v.y, 0) << "facing " << facing;
    }
}

TEST(HeroAnimation, NoStaleMoveAfterAHurtInTheAirOrASilentDeath) {
    {
        Stage s;
        s.seconds(0.5f);
        s.hero->Jump();
        // Nine frames after the jump the hero must still be airborne, or the hurt would happen on
        // the ground and the case would prove nothing.
        s.seconds(0.15f);
        ASSERT_FALSE(s.hero->grounded());
        s.hero->Damage(100, nullptr); // sets the jump trigger too
        int landedFrames = 0;
        for (int i = 0; i < 120; ++i) {
            s.game.frames(1);
            // The first ten grounded frames are exempt, which gives the landing time to leave the
            // jump state. The count runs over grounded frames, not over time.
            if (s.hero->grounded() && ++landedFrames > 10) {
                EXPECT_NE(s.anim().currentStateName(0), "Jump") << "a jump played after landing";
            }
        }
        // Guards the loop above: a hero that never landed would pass it without one comparison.
        EXPECT_GT(landedFrames, 10);
    }
    {
        Stage s;
        Ref<GameObject> water = s.game.world.instantiate(TemplateRef{"DeathZone_Water"}, {0, 0, 0});
        s.game.frames(2);
        ASSERT_TRUE(s.hero->death_state()) << "a silent death in the water";
        // The zone sits where the hero stood, so it must go before the revival, or the hero could
        // drop back in and die again.
        s.game.world.destroy(*water);
        ASSERT_GT(s.untilRevived(), 0);
        s.seconds(1);
        GameObject& fire = s.game.world.createObject("Fire");
        s.hero->Damage(5000, &fire);
        // Thirty frames are half a second, which ends before the revival at 0.8 s. Checking from
        // the first frame catches a leftover animation that plays briefly ahead of the death.
        for (int i = 0; i < 30; ++i) {
            s.game.frames(1);
            EXPECT_EQ(s.anim().currentStateName(0), "Death") << "frame " << i;
        }
    }
}

TEST(HeroDeath, RevivalIsSixAboveTheSavedPointFacingRightWithTheScoreKept) {
    struct Case {
        float savedFacing, dyingFacing;
    };
    // All four combinations are needed: facing right after the revival must follow neither from
    // the saved facing nor from the one at death.
    const Case cases[] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    for (const Case& c : cases) {
        // Starting at x = 2 keeps the saved point apart from the origin, so a revival at a default
        // position would fail.
        Stage s({2, 0, 0});
        s.game.frames(20);
        s.face(c.savedFacing);
        const Vec3 saved = s.hero->transform().position();
        s.hero->SavePlayerPosition();
        s.hero->AddPoints(100);
        s.hero->AddPoints(100);
        EXPECT_EQ(s.scoreText(), "200");
        s.hero->horizontal_axis = 1;
        s.seconds(0.5f); // walks away from the saved point
        s.face(c.dyingFacing);
        // A wound that doesn't kill comes first, and the lethal hit follows in the same frame with
        // the axis still pushed. The revival has to undo both the lost health and the held axis.
        s.hero->Damage(400, nullptr);
        s.hero->horizontal_axis = c.dyingFacing; // as an on-screen button left it
        s.hero->Damage(5000, nullptr);
        ASSERT_TRUE(s.hero->death_state());
        ASSERT_GT(s.untilRevived(), 0);

        const std::string label = "saved facing " + std::to_string(c.savedFacing) +
                                  ", died facing " + std::to_string(c.dyingFacing);
        // Read in the first frame the hero is seen alive, before it has had time to fall from the
        // raised position.
        const Vec3 at = s.hero->transform().position();
        EXPECT_NEAR(at.x, saved.x, 1e-4) << label;
        EXPECT_NEAR(at.y, saved.y + 6, 1e-4) << label;
        EXPECT_FLOAT_EQ(s.hero->transform().localScale().x, PlayerController::baseScaleX) << label;
        EXPECT_FLOAT_EQ(s.hero->SwordmanHealth, s.hero->maxHealth) << label;
        EXPECT_FLOAT_EQ(s.hero->ArchermanHealth, s.hero->maxHealth) << label;
        EXPECT_FLOAT_EQ(s.bar(), 1) << label;
        EXPECT_EQ(s.hero->horizontal_axis, 0) << label;
        EXPECT_EQ(PlayerController::score, 200) << label;
        EXPECT_EQ(s.scoreText(), "200") << label;
        // Facing right for real: a push left turns the hero at once.
        s.hero->horizontal_axis = -1;
        s.game.step();
        EXPECT_LT(s.hero->transform().localScale().x, 0) << label;
    }
}

// ---- the death zone ----

/// Something that falls into a death zone: a body with a box, tagged, maybe an enemy.
struct Faller {
    const char* label;
    const char* tag;
    bool enemy;
    int hits;
};

TEST(DeathZone, HurtsTaggedEnemiesOnEveryEntryAndNothingElse) {
    // Being hurt takes both the tag and the enemy component. The two middle rows each have one
    // without the other and expect no hits.
    const Faller fallers[] = {{"enemy", "Enemy", true, 2},
                              {"tagged prop", "Enemy", false, 0},
                              {"untagged enemy", "Untagged", true, 0},
                              {"crate", "Untagged", false, 0}};
    for (const Faller& f : fallers) {
        // The ground built here spans x from -30 to -10, so nothing holds up the body dropped at x
        // = 0, and the hero stays clear of the zone.
        Stage s({-20, 0, 0});
        s.game.world.instantiate(TemplateRef{"DeathZone_Water"}, {0, -2, 0});
        GameObject& o = s.game.world.createObject(f.label);
        o.setTag(f.tag);
        o.setLayer(s.game.world.data().layers().index("Enemies"));
        o.transform().setLocalPosition({0, 0, 0});
        o.addComponent<RigidBody>();
        o.addComponent<BoxCollider>()->setSize({0.8f, 0.8f});
        WalkingEnemy* e = f.enemy ? o.addComponent<WalkingEnemy>() : nullptr;
        if (e != nullptr) {
            e->health = GameplayBalance::Health_Enemy_Swordman;
        }
        s.seconds(1.0f); // falls through the zone
        // The body is put back above the zone and stopped, so the second fall repeats the first. A
        // zone that remembered whom it had hurt would give one hit instead of two.
        o.transform().setPosition({0, 0, 0});
        o.getComponent<RigidBody>()->setVelocity({0, 0});
        s.seconds(1.0f); // and again
        if (e != nullptr) {
            EXPECT_EQ(e->hits, f.hits) << f.label;
            // Each entry costs 5000, so the tagged enemy ends 10000 below its starting health and
            // the others lose nothing.
            EXPECT_FLOAT_EQ(e->health, GameplayBalance::Health_Enemy_Swordman - 5000.0f * f.hits)
                << f.label;
        }
        EXPECT_FALSE(s.hero->death_state()) << f.label << ": the hero was elsewhere";
        // The zone is centred at -2; ending below -3.2 proves the body really went through, so
        // zero hits can't come from a miss.
        EXPECT_LT(o.transform().position().y, -3.2f) << f.label << " fell through";
    }
}

// ---- saving the revive point ----

/// A world over a scratch data folder with a level list of thirteen copies of one small
/// level, so that any scene index can be the running level.
struct Levels {
    // The data files are written before the world is created over them. The three interface
    // templates are stubs, just enough for a lookup by name.
    Levels() {
        registerTestEnemies();
        for (const char* name : {"Loading_UI", "HUD", "PausePanel"}) {
            data.write(std::string("resources/") + name + ".json",
                       std::string(R"({"objects": [{"name": ")") + name + R"("}]})");
        }
        data.write("scenes/level.json", R"({"objects": [
            {"name": "Hero", "scale": [0.9508736, 1, 1],
             "components": [{"type": "PlayerController"}]},
            {"name": "Enemy", "tag": "Enemy", "components": [{"type": "WalkingEnemy"}]}]})");
        std::string list = R"({"scenes": [)";
        // Thirteen entries give the indices 0 to 12, and 12 is the highest scene an exit below
        // asks for.
        for (int i = 0; i < 13; ++i) {
            list += std::string(i > 0 ? ", " : "") + R"("scenes/level.json")";
        }
        data.write("scenes.json", list + "]}");
        RunOptions options;
        options.headless = true;
        // Puts the preference store inside the scratch folder, where a test can open it a second
        // time.
        options.userDir = folder().string();
        world = std::make_unique<World>(data.root(), 7);
        installEngineModules(*world, options, nullptr);
    }
    std::filesystem::path folder() const { return data.root() / "user"; }
    PlayerController& load(int level) {
        std::string error;
        EXPECT_TRUE(world->loadBuildList(error)) << error;
        EXPECT_TRUE(world->loadScene(level, error)) << error;
        // One frame runs after loading, so the scene's objects have been updated once before the
        // caller uses them. The returned reference is good only as long as this scene stays
        // loaded.
        world->runFrame(frame60);
        return *world->findObjectOfType<PlayerController>();
    }
    TestData data;
    std::unique_ptr<World> world;
};

TEST(HeroRevivePoint, IsWrittenToTheStoreAndReadByTheNextRun) {
    Levels levels;
    PlayerController& hero = levels.load(1);
    hero.transform().setPosition({3.5f, 1.25f, 0});
    hero.transform().setLocalScale({-PlayerController::baseScaleX, 1, 1});
    hero.SavePlayerPosition();
    Prefs next(levels.folder()); // the file as the next run of the game finds it
    // The stored height is 1.25 + 3 = 4.25, so the lift is already partly in the file. The
    // negative x scale carries the facing.
    const std::pair<const char*, float> keys[] = {
        {"player_posx", 3.5f},   {"player_posy", 4.25f},
        {"player_posz", 0},      {"player_scalex", -PlayerController::baseScaleX},
        {"player_scaley", 1.0f}, {"player_scalez", 1.0f}};
    for (const auto& [key, value] : keys) {
        EXPECT_TRUE(next.hasKey(key)) << key;
        // The fallback of -99 matches none of the expected values, so a missing key can't pass as
        // a stored one.
        EXPECT_FLOAT_EQ(next.getFloat(key, -99), value) << key;
    }
}

// ---- leaving the level ----

TEST(HeroExits, LoadTheRightSceneWithTheGameRunning) {
    struct Case {
        int level;
        void (PlayerController::*exit)();
        const char* name;
        int scene;
        bool loadingScreen, enemiesResumed;
    };
    // Level 10 is the exception: it leads to 12, not 11, and shows no loading screen. The menu
    // exit restores the time scale but leaves the enemies paused.
    const Case cases[] = {
        {3, &PlayerController::OpenNextLevel, "next level", 4, true, true},
        {10, &PlayerController::OpenNextLevel, "next level", 12, false, true},
        {3, &PlayerController::RestartLevel, "restart", 3, true, true},
        {3, &PlayerController::OpenMenuLevel, "menu", 0, true, false},
    };
    for (const Case& c : cases) {
        Levels levels;
        PlayerController& hero = levels.load(c.level);
        auto& enemy = *levels.world->findObjectOfType<WalkingEnemy>();
        // Leaving from the pause menu is the hard case, since time is stopped and the exit has to
        // start it again.
        hero.OpenPauseMenu();
        ASSERT_EQ(levels.world->time().timeScale(), 0);
        (hero.*c.exit)();
        const std::string label = std::string(c.name) + " from level " + std::to_string(c.level);
        // No frame runs after the exit, so the request is only recorded and the old scene, with
        // its enemy, can still be inspected. A missing request reads as -1 and fails.
        EXPECT_EQ(levels.world->lastSceneRequest().value_or(-1), c.scene) << label;
        EXPECT_EQ(levels.world->find("Loading_UI") != nullptr, c.loadingScreen) << label;
        EXPECT_EQ(levels.world->time().timeScale(), 1) << label;
        EXPECT_EQ(enemy.plays, c.enemiesResumed ? 1 : 0) << label;
    }
}

} // namespace
} // namespace bb::test
