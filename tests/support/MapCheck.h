#pragma once

#include "game/GameComponents.h"
#include "game/level/LevelScenes.h"
#include "tests/support/GameWorld.h"
#include "tests/support/TestData.h"

#include <filesystem>
#include <string>

namespace bb::test {

/// A data folder with the game's own templates, animators, sprites and sounds (copied as hard
/// links, so that a test may write more beside them), and one map of a few tiles
/// holding two points (ids 1 and 2), the hero (id 3) and the objects a case gives.
class MapCheck {
  public:
    MapCheck() {
        registerEngineComponents();
        registerGameComponents();
        const std::filesystem::path game(BLADEBOW_DATA_DIR);
        for (const char* folder : {"animators", "sprites", "audio", "resources"}) {
            copyData(game / folder, data.root() / folder);
        }
        std::filesystem::copy_file(game / "layers.json", data.root() / "layers.json",
                                   std::filesystem::copy_options::overwrite_existing);
    }

    /// The loader's error for the map, empty when it loads.
    std::string load(const std::string& objects) {
        data.write("levels/m.tmj",
                   R"({"type": "map", "orientation": "orthogonal", "infinite": false,
            "width": 20, "height": 6, "tilewidth": 96, "tileheight": 96, "tilesets": [],
            "layers": [{"type": "objectgroup", "name": "Objects", "objects": [
            {"id": 1, "name": "Left", "x": 192, "y": 480, "point": true},
            {"id": 2, "name": "Right", "x": 960, "y": 480, "point": true},
            {"id": 3, "name": "Hero", "type": "Hero", "x": 96, "y": 480, "point": true}, )" +
                       objects + "]}]}");
        World world(data.root());
        addLevelSceneLoader(world);
        std::string error;
        world.loadSceneFile("levels/m.tmj", error);
        return error;
    }

    TestData data;
};

} // namespace bb::test
