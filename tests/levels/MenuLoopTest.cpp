#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"
#include "game/level/FinishLevelScript.h"
#include "game/menus/GameManager.h"
#include "game/menus/MainMenuControl.h"
#include "game/menus/StoryControlScript.h"
#include "game/player/PlayerController.h"
#include "game/progress/LevelManager.h"
#include "game/progress/SaveSystem.h"
#include "tests/support/GameWorld.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace bb::test {
namespace {

std::string textOf(World& world, const char* name) {
    GameObject* object = world.find(name);
    return object != nullptr ? object->getComponent<Text>()->text() : "(missing)";
}

LevelManager* button(World& world, int level) {
    for (LevelManager* b : world.findObjectsOfTypeIncludingInactive<LevelManager>()) {
        if (b->levelnum == level) {
            return b;
        }
    }
    return nullptr;
}

// The whole road, by keyboard only: menu, level selection, story, level 1 to its finish, the
// panel, the next level and its pause panel's exit, back to the menu with the new unlock and stars.
// The walk from the start is long, so the hero is placed a few steps before the finish.
TEST(MenuLoop, FromTheMenuThroughLevelOneAndBackWithTheProgress) {
    SaveSystem::ResetProgress();
    GameManager::num = 0; // a new run: the opening plays first
    GameWorld game;
    std::string error;
    ASSERT_TRUE(game.playLevel(0, "levels/menu_finish.txt", error)) << error;
    game.frames(60);
    ASSERT_NE(game.world.findObjectOfType<MainMenuControl>(), nullptr);
    EXPECT_EQ(game.world.find("Opening"), nullptr) << "skipped";
    EXPECT_EQ(game.world.findObjectOfType<MainMenuControl>()->view(), "levels");
    game.frames(45);
    ASSERT_EQ(game.world.activeSceneIndex(), 11) << "level 1 goes through the story";
    EXPECT_EQ(game.world.findObjectOfType<StoryControlScript>()->page(), 2);
    game.frames(63); // 2.8 s
    ASSERT_EQ(game.world.activeSceneIndex(), 1);
    auto* hero = game.world.findObjectOfType<PlayerController>();
    ASSERT_NE(hero, nullptr);
    hero->transform().setLocalPosition({150, 4.5f, 0});
    // Coins taken on the way, as a player would have, but two left behind.
    std::vector<GameObject*> coins = game.world.findWithTag("Coin");
    ASSERT_GE(coins.size(), 10u);
    const std::size_t start = coins.size();
    std::size_t skipped = 0;
    for (GameObject* coin : coins) {
        if (coin->transform().position().x < 140 && skipped++ >= 2) {
            game.world.destroy(*coin);
        }
    }

    game.frames(60 * 3 + 30); // to 6.3 s
    auto* finish = game.world.findObjectOfType<FinishLevelScript>();
    ASSERT_NE(finish, nullptr);
    ASSERT_TRUE(finish->finished()) << "the hero is at " << hero->transform().position().x;
    EXPECT_NE(game.world.find("MissionCompletedPanel"), nullptr);
    // A coin being picked up still counts until its object goes, so read the count shown.
    const std::string coinLine = textOf(game.world, "ColledCoinsStatistics");
    const int collected = std::stoi(coinLine.substr(0, coinLine.find('/')));
    EXPECT_EQ(coinLine.substr(coinLine.find('/') + 1), std::to_string(start));
    EXPECT_LE(collected, static_cast<int>(start) - 2);
    Prefs& prefs = *game.world.module<Prefs>();
    EXPECT_EQ(prefs.getInt("IsLevelActive_2", 0), 1);
    ASSERT_TRUE(prefs.hasKey("LevelStars_1"));
    const int stars = prefs.getInt("LevelStars_1", -1);
    EXPECT_EQ(stars, finish->stars());
    // The enemies behind the spawners the hero was carried past never woke: none is beaten.
    EXPECT_EQ(textOf(game.world, "KilledEnemiesStatistics"), "0/7");
    const int left = static_cast<int>(start) - collected;
    EXPECT_EQ(stars, FinishLevelScript::StarsFor(
                         static_cast<float>(left) / static_cast<float>(start), 0.0f));
    EXPECT_GE(stars, 1);

    game.frames(60 * 3 + 30); // next level, its pause panel's exit, the level selection
    EXPECT_EQ(game.world.activeSceneIndex(), 0);
    EXPECT_EQ(game.world.findObjectOfType<MainMenuControl>()->view(), "levels");
    EXPECT_FALSE(button(game.world, 2)->isClosed);
    EXPECT_TRUE(button(game.world, 3)->isClosed);
    EXPECT_EQ(button(game.world, 1)->starnumbers, stars);

    // The next run over the same user folder starts with that progress.
    SaveSystem::ResetProgress();
    World next(BLADEBOW_DATA_DIR, 7);
    RunOptions options;
    options.headless = true;
    options.userDir = game.userDir.path.string();
    installEngineModules(next, options, nullptr);
    ASSERT_TRUE(next.loadBuildList(error) && next.loadScene(0, error)) << error;
    next.runFrame(frame60);
    next.findObjectOfType<MainMenuControl>()->OpenLevelSelection();
    next.runFrame(frame60);
    EXPECT_FALSE(button(next, 2)->isClosed);
    EXPECT_EQ(button(next, 1)->starnumbers, stars);
    SaveSystem::ResetProgress();
}

} // namespace
} // namespace bb::test
