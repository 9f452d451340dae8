/*
 * Loads a menu scene, then a map that places only a rock, and checks that the map is refused with
 * an exact message while the menu stays loaded.
 */
#include "game/level/LevelScenes.h"

#include "tests/support/TestData.h"

#include <gtest/gtest.h>

namespace bb::test {
namespace {

TEST(LevelScenes, AMapWithoutTheHeroIsRefusedAndTheGameStaysInItsScene) {
    TestData data;
    // The map's one template exists, so the absent hero is the only reason left for refusing it.
    data.write("resources/Rock.json", R"({"objects": [{"name": "Rock"}]})");
    data.write("levels/empty.tmj",
               R"({"type": "map", "orientation": "orthogonal", "infinite": false,
        "width": 4, "height": 4, "tilewidth": 96, "tileheight": 96, "tilesets": [],
        "layers": [{"type": "objectgroup", "name": "Objects",
                    "objects": [{"id": 1, "name": "R", "type": "Rock", "x": 0, "y": 0}]}]})");
    data.write("menu.json", R"({"objects": [{"name": "Menu"}]})");
    World world(data.root());
    addLevelSceneLoader(world);
    std::string error;
    ASSERT_TRUE(world.loadSceneFile("menu.json", error)) << error;
    EXPECT_FALSE(world.loadSceneFile("levels/empty.tmj", error));
    EXPECT_EQ(error,
              "levels/empty.tmj: no object places the hero (a template with a PlayerController)");
    EXPECT_NE(world.find("Menu"), nullptr);
    // Nothing from the refused map may be left in the running world.
    EXPECT_EQ(world.find("R"), nullptr);
}

} // namespace
} // namespace bb::test
