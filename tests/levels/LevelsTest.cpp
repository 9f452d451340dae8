#include "engine/core/Log.h"
#include "game/level/FinishLevelScript.h"
#include "game/level/SavePositionPoint.h"
#include "game/player/PlayerController.h"
#include "tests/support/GameWorld.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace bb::test {
namespace {

/// Every level of the build list: its scene index and map.
struct Level {
    int scene;
    std::string map;
};

std::vector<Level> levels() {
    std::ifstream in(std::filesystem::path(BLADEBOW_DATA_DIR) / "scenes.json");
    const Json list = Json::parse(in)["scenes"];
    std::vector<Level> found;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string file = list[i].get<std::string>();
        if (file.ends_with(".tmj")) {
            found.push_back({static_cast<int>(i), file});
        }
    }
    return found;
}

TEST(Levels, EachLoadsWithoutALogLineAndHasCheckpointsCoinsAndAFinish) {
    const std::vector<Level> all = levels();
    ASSERT_GE(all.size(), 5u);
    for (const Level& level : all) {
        Log::clear();
        GameWorld game;
        addLevelSceneLoader(game.world);
        std::string error;
        ASSERT_TRUE(game.world.loadBuildList(error) && game.world.loadScene(level.scene, error))
            << error;
        game.frames(2);
        EXPECT_TRUE(Log::lines().empty()) << level.map << ": " << Log::lines().front();
        EXPECT_GE(game.world.findObjectsOfType<SavePositionPoint>().size(), 2u) << level.map;
        EXPECT_GE(game.world.findWithTag("Coin").size(), 30u) << level.map;
        EXPECT_NE(game.world.findObjectOfType<FinishLevelScript>(), nullptr) << level.map;
    }
}

// tests/levels/levelNN_finish.txt plays level NN from its start to its finish.
TEST(Levels, EachFinishScriptReachesTheFinishAndTheHeroNeverFallsOutOfTheLevel) {
    int played = 0;
    for (const Level& level : levels()) {
        std::string number = std::to_string(level.scene);
        number.insert(0, 2 - std::min<std::size_t>(number.size(), 2), '0');
        const std::string script = "levels/level" + number + "_finish.txt";
        if (!std::filesystem::exists(std::filesystem::path(BLADEBOW_SOURCE_DIR) / "tests" /
                                     script)) {
            continue;
        }
        ++played;
        GameWorld game;
        game.world.random().seed(1); // the game's default, as the scripts were played
        std::string error;
        ASSERT_TRUE(game.playLevel(level.scene, script, error)) << error;
        game.frames(1);
        auto* finish = game.world.findObjectOfType<FinishLevelScript>();
        auto* hero = game.world.findObjectOfType<PlayerController>();
        ASSERT_TRUE(finish && hero) << level.map;
        for (int frame = 0; frame < 150 * 60 && !finish->finished(); ++frame) {
            game.frames(1);
            // A death zone catches the hero just under its top; alive below the map is a hole.
            ASSERT_TRUE(hero->death_state() || hero->transform().position().y > -1)
                << level.map << ": the hero fell out at x " << hero->transform().position().x;
        }
        EXPECT_TRUE(finish->finished())
            << level.map << ": the hero stopped at x " << hero->transform().position().x;
    }
    EXPECT_GE(played, 4);
}

} // namespace
} // namespace bb::test
