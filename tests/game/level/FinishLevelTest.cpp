/*
 * Covers the end of a level: the star rule, the results panel, the progress written to the
 * preferences, and what happens to the hero and the music. The star rule is tested alone as a
 * function of two shares. FinishStage loads a scene from the build list, fills it with counted
 * coins and enemies, and runs a frame so the finish has its starting totals; a case then removes
 * some of them before calling FinishGame. The last test builds a small world by hand to try a
 * panel with pieces left out.
 */
#include "engine/audio/AudioModule.h"
#include "engine/core/Log.h"
#include "engine/physics/RigidBody.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/enemies/Enemy_Class.h"
#include "game/level/FinishLevelScript.h"
#include "game/player/PlayerController.h"
#include "game/progress/SaveSystem.h"
#include "tests/support/GameWorld.h"
#include "tests/support/TestData.h"
#include "tests/support/TestMapData.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace bb::test {
namespace {

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// Divides in float and does not guard against a zero divisor: 0/0 gives NaN and -2/0 gives minus
// infinity, and the table below needs both.
float share(int a, int b) {
    return static_cast<float>(a) / static_cast<float>(b);
}

TEST(StarAward, FollowsTheRowsInSinglePrecision) {
    struct Case {
        const char* what;
        float coinsLeft;
        float killed;
        int stars;
    };
    // The first value is the share of coins left, the second the share of enemies killed. One of
    // ten in float is slightly more than the double 0.1, so it stays at two stars, while 1/11,
    // about 0.091, reaches three. With all coins collected, 13 of 25 is exactly the float 0.52 and
    // gives two stars, and 14 of 25, or 0.56, gives three.
    const Case cases[] = {
        {"no coin in the level (0/0)", share(0, 0), 1.0f, 0},
        {"no coin collected", share(10, 10), 1.0f, 0},
        {"more coins at the end than at the start", share(12, 10), 1.0f, 0},
        {"6 of 10 left", share(6, 10), 1.0f, 1},
        {"5 of 10 left", share(5, 10), 1.0f, 2},
        {"1 of 10 left: the float tenth lies above the double one", share(1, 10), 1.0f, 2},
        {"2 of 20 left, the same tenth", share(2, 20), 1.0f, 2},
        {"1 of 11 left: under a tenth", share(1, 11), 1.0f, 3},
        {"all collected, 3 of 5 killed", 0.0f, share(3, 5), 3},
        {"all collected, 1 of 2 killed", 0.0f, share(1, 2), 2},
        {"all collected, 2 of 2 killed", 0.0f, share(2, 2), 3},
        {"all collected, 13 of 25 killed equals the float 0.52", 0.0f, share(13, 25), 2},
        {"all collected, 14 of 25 killed", 0.0f, share(14, 25), 3},
        {"all collected, no spawner and no enemy (0/0)", 0.0f, share(0, 0), 3},
        {"all collected, no spawner but enemies alive", 0.0f, share(-2, 0), 2},
        {"all collected, more alive than spawned", 0.0f, share(-2, 1), 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FinishLevelScript::StarsFor(c.coinsLeft, c.killed), c.stars) << c.what;
    }
    // Pins the special values the table depends on, so that a build with relaxed float rules fails
    // here and not in a puzzling row.
    EXPECT_TRUE(std::isnan(share(0, 0)));
    EXPECT_EQ(share(-2, 0), -inf);
    // NaN for the coins gives no star whatever the kills are, whereas NaN for the kills alone, in
    // the 0/0 row above, still leaves three.
    EXPECT_EQ(FinishLevelScript::StarsFor(nan, nan), 0);
}

/// The game's data with stand-ins in place of the levels after the first, so that a stage
/// holds only the coins and enemies a test puts in it.
void standInsForLevels(Json& scenes) {
    // The position in the list is the scene number that stage() takes. Entries 0 and 1 keep their
    // real scenes.
    for (std::size_t level = 2; level <= 10; ++level) {
        scenes["scenes"][level] = "scenes/level_coming.json";
    }
}

/// A scene of the build list with a finish, coins and enemy spawners made by hand.
class FinishStage : public ::testing::Test {
  protected:
    void SetUp() override {
        // ResetProgress takes no world, so the progress it clears is not tied to one. Resetting
        // both before and after keeps the tests independent of their order.
        SaveSystem::ResetProgress();
        Log::clear();
    }
    void TearDown() override { SaveSystem::ResetProgress(); }

    // The scene is an index into the build list. Coins and enemies go in before the single frame
    // at the end, so that the finish has them in its starting totals; anything removed later then
    // counts as collected or killed.
    FinishLevelScript& stage(int scene, int coins, int enemies = 0) {
        std::string error;
        addLevelSceneLoader(game.world);
        EXPECT_TRUE(game.world.loadBuildList(error)) << error;
        EXPECT_TRUE(game.world.loadScene(scene, error)) << error;
        // The parameter hides the member of the same name, hence this->.
        for (int i = 0; i < coins; ++i) {
            this->coins.push_back(&game.world.createObject("Coin"));
            this->coins.back()->setTag("Coin");
        }
        for (int i = 0; i < enemies; ++i) {
            game.world.instantiate(TemplateRef{"Enemy_Snake"}, {static_cast<float>(8 * i), 40, 0});
        }
        // A level scene brings its own finish; the others get one placed as a designer would.
        if (game.world.findObjectOfType<FinishLevelScript>() == nullptr) {
            game.world.instantiate(TemplateRef{"Finish"}, {});
        }
        game.frames(1);
        return *game.world.findObjectOfType<FinishLevelScript>();
    }
    // Removes coins from the end of the list. n must not exceed the coins still held, because
    // back() on an empty vector is undefined. The frame afterwards lets the removal take effect,
    // and collect(0) just runs that frame.
    void collect(int n) {
        for (int i = 0; i < n; ++i) {
            game.world.destroy(*coins.back());
            coins.pop_back();
        }
        game.frames(1);
    }
    // A line that cannot be found gives a text no case expects, so the test fails with a readable
    // message instead of a null access.
    std::string line(const char* name) {
        GameObject* o = game.world.find(name);
        return o != nullptr ? o->getComponent<Text>()->text() : "(missing)";
    }
    int litStars() {
        int lit = 0;
        // A star counts as lit only when its image is pure white. The counter must be in the
        // scene, and each of its children must have an Image.
        for (GameObject* star : game.world.find("StarCounter")->children()) {
            const Color c = star->getComponent<Image>()->color();
            lit += c.r == 1 && c.g == 1 && c.b == 1 ? 1 : 0;
        }
        return lit;
    }
    Prefs& store() { return *game.world.module<Prefs>(); }

    // Declared before game, which is built on its folder and must be destroyed first. The pointers
    // in coins belong to the world and are not freed here.
    TestMapData data{standInsForLevels};
    GameWorld game{data.root};
    std::vector<GameObject*> coins;
};

TEST_F(FinishStage, ThePanelWaitsHiddenThenShowsTheLinesAndLightsTheStars) {
    FinishLevelScript& finish = stage(2, 10, 5);
    EXPECT_EQ(game.world.find("MissionCompletedPanel"), nullptr) << "hidden until the finish";
    collect(10);
    const std::vector<GameObject*> enemies = game.world.findWithTag("Enemy");
    // Three of five killed is 0.6, above the 0.52 limit, so with no coin left all three stars are
    // due.
    for (int i = 0; i < 3; ++i) {
        game.world.destroy(*enemies[static_cast<std::size_t>(i)]);
    }
    game.frames(1);
    finish.FinishGame();
    EXPECT_NE(game.world.find("MissionCompletedPanel"), nullptr);
    EXPECT_EQ(line("ColledCoinsStatistics"), "10/10");
    EXPECT_EQ(line("KilledEnemiesStatistics"), "3/5");
    EXPECT_EQ(finish.stars(), 3);
    EXPECT_EQ(litStars(), 3);
    auto* events = game.world.find("EventSystem")->getComponent<EventSystem>();
    EXPECT_EQ(events->selected(), game.world.find("Button_NextLevel"));
}

TEST_F(FinishStage, AnEnemyStillAsleepIsNotBeatenAndNoLineGoesNegative) {
    FinishLevelScript& finish = stage(2, 4, 3);
    const std::vector<GameObject*> enemies = game.world.findWithTag("Enemy");
    // Of the three enemies one sleeps, one is destroyed and one stays alive. Only the destroyed
    // one counts, so the line must read 1/3 and not 2/3.
    enemies[0]->setActive(false); // never woken: the hero ran past its spawner
    game.world.destroy(*enemies[1]);
    // One of four collected leaves a share of 0.75, which is worth one star.
    collect(1);
    finish.FinishGame();
    EXPECT_EQ(line("KilledEnemiesStatistics"), "1/3");
    EXPECT_EQ(line("ColledCoinsStatistics"), "1/4");
    EXPECT_EQ(finish.stars(), 1);
    EXPECT_EQ(litStars(), 1);
}

TEST_F(FinishStage, WritesTheNextUnlockAndThisLevelsStarsOnlyForLevels) {
    struct Case {
        int scene;
        std::vector<std::string> written;
    };
    // Scene 10 has no level after it to unlock and writes only its stars. Scenes 11 and 0 are not
    // levels and must write neither key.
    const Case cases[] = {
        {2, {"IsLevelActive_3", "LevelStars_2"}},
        {3, {"IsLevelActive_4", "LevelStars_3"}},
        {9, {"IsLevelActive_10", "LevelStars_9"}},
        {10, {"LevelStars_10"}},
        {11, {}},
        {0, {}},
    };
    for (const Case& c : cases) {
        // Each case gets its own world, so the keys found come from one finish only; the fixture's
        // world is not used.
        GameWorld fresh(data.root);
        std::string error;
        addLevelSceneLoader(fresh.world);
        ASSERT_TRUE(fresh.world.loadBuildList(error) && fresh.world.loadScene(c.scene, error))
            << error;
        fresh.world.instantiate(TemplateRef{"Finish"}, {});
        fresh.frames(1);
        fresh.world.findObjectOfType<FinishLevelScript>()->FinishGame();
        std::vector<std::string> progress;
        const Json saved = fresh.world.module<Prefs>()->toJson();
        for (const auto& [key, value] : saved.items()) {
            // rfind with position 0 can match only at the start of the key, so this is a prefix
            // test. No coin was placed, so the star value must be 0, while an unlock is stored as
            // 1.
            const bool unlock = key.rfind("IsLevelActive_", 0) == 0;
            if (unlock || key.rfind("LevelStars_", 0) == 0) {
                progress.push_back(key);
                EXPECT_EQ(value, unlock ? 1 : 0) << key << " (no coin: no star)";
            }
        }
        // Both lists are sorted because the order in which the store yields its keys is not part
        // of the test.
        std::sort(progress.begin(), progress.end());
        std::vector<std::string> expected = c.written;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(progress, expected) << "scene " << c.scene;
    }
}

TEST_F(FinishStage, ALaterFinishReplacesTheStarsEvenWithFewer) {
    // Three stars are stored before the stage loads. Collecting 4 of 10 leaves 0.6, which earns
    // one star, and that one must replace the three.
    store().setInt("LevelStars_2", 3);
    FinishLevelScript& finish = stage(2, 10);
    collect(4);
    finish.FinishGame();
    EXPECT_EQ(store().getInt("LevelStars_2", -1), 1);
}

TEST_F(FinishStage, ASecondFinishOnlyReplaysTheSound) {
    FinishLevelScript& finish = stage(2, 10);
    collect(10);
    finish.FinishGame();
    // Nine is more than a finish can award, so any second write would show.
    store().setInt("LevelStars_2", 9);
    collect(0);
    // A recount would now find one coin left and show 9/10 in place of 10/10.
    game.world.createObject("Coin").setTag("Coin");
    finish.FinishGame();
    EXPECT_EQ(line("ColledCoinsStatistics"), "10/10");
    EXPECT_EQ(store().getInt("LevelStars_2", -1), 9) << "nothing written again";
}

TEST_F(FinishStage, TheHeroStopsWithoutARigidBodyAndTheMusicIsMuted) {
    // Scene 1 keeps its real level, which brings the hero this case needs.
    FinishLevelScript& finish = stage(1, 0);
    auto* hero = game.world.findObjectOfType<PlayerController>();
    ASSERT_NE(hero, nullptr);
    finish.FinishGame();
    game.frames(1);
    EXPECT_EQ(hero->gameObject().getComponent<RigidBody>(), nullptr);
    // Starts at 0, so the -100 compared below has to come from the mixer.
    float db = 0;
    ASSERT_TRUE(game.world.module<AudioModule>()->mixer().getFloat("volMusic", db));
    EXPECT_EQ(db, -100.0f);
}

// A panel that lacks some of its named pieces: those are left out, the rest and the save go on.
TEST(FinishWithAPartialPanel, LeavesTheMissingPiecesOut) {
    registerEngineComponents();
    registerGameComponents();
    TestData data;
    // The same small scene is listed twice so that index 1 exists, which makes it level 1 and
    // yields the keys IsLevelActive_2 and LevelStars_1.
    data.write("scenes.json", R"({"scenes": ["scenes/level.json", "scenes/level.json"]})");
    data.write("scenes/level.json", R"({"objects": [
        {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
        {"name": "Finish", "components": [{"type": "FinishLevelScript"}]},
        {"name": "Coin", "tag": "Coin"}]})");
    // Left out are the line for killed enemies, the stars inside the counter and the button for
    // the next level. Without that button nothing can be selected, hence the null expected below.
    data.write("resources/MissionCompletedPanel.json", R"({"objects": [
        {"name": "MissionCompletedPanel", "components": [{"type": "Canvas"}], "children": [
          {"name": "ColledCoinsStatistics", "components": [{"type": "UiRect"}, {"type": "Text"}]},
          {"name": "StarCounter", "components": [{"type": "UiRect"}]}]}]})");
    World world(data.root(), 7);
    RunOptions options;
    options.headless = true;
    // Puts the saved preferences inside the test's own data folder, away from those of a real
    // player.
    options.userDir = (data.root() / "user").string();
    installEngineModules(world, options, nullptr);
    std::string error;
    ASSERT_TRUE(world.loadBuildList(error) && world.loadScene(1, error)) << error;
    world.runFrame(frame60);
    world.findObjectOfType<FinishLevelScript>()->FinishGame();
    EXPECT_EQ(world.find("ColledCoinsStatistics")->getComponent<Text>()->text(), "0/1");
    EXPECT_EQ(world.find("EventSystem")->getComponent<EventSystem>()->selected(), nullptr);
    EXPECT_EQ(world.module<Prefs>()->getInt("IsLevelActive_2", 0), 1);
    // Only the key is checked: the one coin is still there, so the award is no star, but it must
    // be stored even so.
    EXPECT_TRUE(world.module<Prefs>()->hasKey("LevelStars_1"));
}

} // namespace
} // namespace bb::test
