/*
 * Checks every map in the build list, both as data and in play. levels() and openHoles() read the
 * JSON files directly, while the tests load the same levels through GameWorld. The scene index
 * from levels() joins the two: it picks the scene to load and also the name of the finish script.
 * One test checks what a level must contain, the other plays each level that has a script to its
 * finish.
 */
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
    // The index counts every entry, also those that are not maps, because loadScene takes a
    // position in the whole list. If entry 0 is no map and entry 1 is a .tmj file, the first level
    // found has scene 1.
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string file = list[i].get<std::string>();
        if (file.ends_with(".tmj")) {
            found.push_back({static_cast<int>(i), file});
        }
    }
    return found;
}

/// The columns of the map's bottom row that no tile of a colliding layer fills and no death
/// zone covers: holes the hero would fall out of the level through.
std::vector<int> openHoles(const std::string& map) {
    std::ifstream in(std::filesystem::path(BLADEBOW_DATA_DIR) / map);
    const Json doc = Json::parse(in);
    const int width = doc["width"].get<int>();
    const int height = doc["height"].get<int>();
    // Each column starts open, and a single tile or zone is enough to close it.
    std::vector<bool> closed(static_cast<std::size_t>(width), false);
    // A layer collides unless it carries a collision property set to false; a layer without the
    // property counts as solid.
    auto colliding = [](const Json& layer) {
        for (const Json& p : layer.value("properties", Json::array())) {
            if (p["name"] == "collision" && p["value"] == false) {
                return false;
            }
        }
        return true;
    };
    for (const Json& layer : doc["layers"]) {
        if (layer["type"] == "tilelayer" && colliding(layer)) {
            for (int c = 0; c < width; ++c) {
                // Cells are stored row by row, so the bottom row starts at (height - 1) * width.
                // In a map 4 wide and 3 high, column 1 is cell 9. A cell of 0 holds no tile.
                const auto cell = static_cast<std::size_t>((height - 1) * width + c);
                closed[static_cast<std::size_t>(c)] =
                    closed[static_cast<std::size_t>(c)] || layer["data"][cell].get<int>() != 0;
            }
        } else if (layer["type"] == "objectgroup") {
            for (const Json& o : layer["objects"]) {
                if (!o.value("type", "").starts_with("DeathZone")) {
                    continue;
                }
                // Objects are placed in pixels, so their span is divided by the tile width to
                // compare it with columns.
                const double tile = doc["tilewidth"].get<double>();
                const double x0 = o["x"].get<double>() / tile;
                const double x1 = x0 + o["width"].get<double>() / tile;
                for (int c = 0; c < width; ++c) {
                    // The zone must cover the whole column. With 32 pixel tiles, a zone at x 48
                    // and 96 wide spans 1.5 to 4.5 and closes columns 2 and 3, but not 1 or 4. The
                    // margin absorbs rounding.
                    if (x0 <= c + 1e-3 && c + 1 <= x1 + 1e-3) {
                        closed[static_cast<std::size_t>(c)] = true;
                    }
                }
            }
        }
    }
    std::vector<int> holes;
    for (int c = 0; c < width; ++c) {
        if (!closed[static_cast<std::size_t>(c)]) {
            holes.push_back(c);
        }
    }
    return holes;
}

TEST(Levels, EachLoadsWithoutALogLineAndHasCheckpointsCoinsAndAFinish) {
    const std::vector<Level> all = levels();
    // An empty list would let the loop below pass without checking a level.
    ASSERT_GE(all.size(), 5u);
    for (const Level& level : all) {
        // The log outlives each world, so it is cleared to keep one level's lines from being
        // blamed on the next.
        Log::clear();
        GameWorld game;
        addLevelSceneLoader(game.world);
        std::string error;
        ASSERT_TRUE(game.world.loadBuildList(error) && game.world.loadScene(level.scene, error))
            << error;
        game.frames(2);
        // The message is evaluated only when the check fails, so front() is not called on an empty
        // list. The same holds for the holes below.
        EXPECT_TRUE(Log::lines().empty()) << level.map << ": " << Log::lines().front();
        EXPECT_GE(game.world.findObjectsOfType<SavePositionPoint>().size(), 2u) << level.map;
        EXPECT_GE(game.world.findWithTag("Coin").size(), 30u) << level.map;
        EXPECT_NE(game.world.findObjectOfType<FinishLevelScript>(), nullptr) << level.map;
        const std::vector<int> holes = openHoles(level.map);
        EXPECT_TRUE(holes.empty()) << level.map << ": nothing under column " << holes.front();
    }
}

// tests/levels/levelNN_finish.txt plays level NN from its start to its finish.
TEST(Levels, EachFinishScriptReachesTheFinishAndTheHeroNeverFallsOutOfTheLevel) {
    int played = 0;
    for (const Level& level : levels()) {
        std::string number = std::to_string(level.scene);
        // Pads to two digits: "7" becomes "07" and "12" stays. The min keeps the unsigned
        // subtraction from wrapping on a longer number.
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
        // Gives each script at most 150 s of game time at 60 fps.
        for (int frame = 0; frame < 150 * 60 && !finish->finished(); ++frame) {
            game.frames(1);
            // A death zone catches the hero just under its top; alive below the map is a hole.
            ASSERT_TRUE(hero->death_state() || hero->transform().position().y > -1)
                << level.map << ": the hero fell out at x " << hero->transform().position().x;
        }
        EXPECT_TRUE(finish->finished())
            << level.map << ": the hero stopped at x " << hero->transform().position().x;
    }
    // Levels without a script are skipped above, so this keeps the test from passing with few or
    // no scripts found.
    EXPECT_GE(played, 4);
}

} // namespace
} // namespace bb::test
