#include "game/level/LevelScenes.h"
#include "tests/support/GameWorld.h"
#include "tests/support/TestData.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace bb::test {
namespace {

/// The game's own data with a few templates of its own beside them, and a small map holding
/// the hero and the one object a case gives.
class LevelObjectCheck : public ::testing::Test {
  protected:
    void SetUp() override {
        registerEngineComponents();
        registerGameComponents();
        const std::filesystem::path game(BLADEBOW_DATA_DIR);
        for (const char* folder : {"animators", "sprites", "audio"}) {
            std::filesystem::create_directory_symlink(game / folder, data.root() / folder);
        }
        std::filesystem::create_directory(data.root() / "resources");
        for (const auto& file : std::filesystem::directory_iterator(game / "resources")) {
            std::filesystem::create_symlink(file.path(),
                                            data.root() / "resources" / file.path().filename());
        }
        std::filesystem::copy_file(game / "layers.json", data.root() / "layers.json",
                                   std::filesystem::copy_options::overwrite_existing);
        // A coin someone made without its pickup sounds.
        data.write("resources/SilentCoin.json", R"({"objects": [{"name": "Coin", "tag": "Coin",
            "components": [{"type": "CircleCollider", "radius": 0.4, "isTrigger": true},
                           {"type": "AudioSource"}, {"type": "PickUp_Coin"}]}]})");
        // A cannon with nothing to fire.
        data.write("resources/EmptyCannon.json", R"({"objects": [{"name": "Cannon",
            "components": [{"type": "CannonScript", "gunTip": "tip"}],
            "children": [{"id": "tip", "name": "GunTip", "position": [0, -2]}]}]})");
    }
    std::string load(const char* type, const std::string& properties) {
        data.write("levels/m.tmj",
                   R"({"type": "map", "orientation": "orthogonal", "infinite": false,
            "width": 20, "height": 6, "tilewidth": 96, "tileheight": 96, "tilesets": [],
            "layers": [{"type": "objectgroup", "name": "Objects", "objects": [
            {"id": 3, "name": "Hero", "type": "Hero", "x": 96, "y": 480, "point": true},
            {"id": 9, "name": "Thing", "type": ")" +
                       std::string(type) + R"(", "x": 480, "y": 480, "point": true,
             "properties": [)" +
                       properties + "]}]}]}");
        World world(data.root());
        addLevelSceneLoader(world);
        std::string error;
        world.loadSceneFile("levels/m.tmj", error);
        return error;
    }
    TestData data;
};

std::string text(const char* name, const char* value) {
    return std::string(R"({"name": ")") + name + R"(", "type": "string", "value": ")" + value +
           R"("})";
}

TEST_F(LevelObjectCheck, EveryObjectLoadsAsMadeAndABadOneIsRefusedByObjectAndProperty) {
    struct Case {
        const char* type;
        std::string properties;
        const char* message; // empty: loads
    };
    const Case cases[] = {
        {"Fire", "", ""},
        {"Trap", "", ""},
        {"Bomb", "", ""},
        {"Cannon", "", ""},
        {"Coin", "", ""},
        {"Checkpoint", "", ""},
        {"Chest", text("current", "random"), ""},
        {"Chest", text("current", "bomb"), ""},
        {"Chest", R"({"name": "current", "type": "int", "value": 1})", ""},
        {"Chest", text("current", "gold"), "object 9 'Thing': property 'current': unknown content"},
        {"Chest", R"({"name": "current", "type": "int", "value": 4})",
         "object 9 'Thing': property 'current': unknown content"},
        {"Chest", R"({"name": "spawnplace", "type": "object", "value": 0})",
         "object 9 'Thing': property 'spawnplace': is not set"},
        {"EmptyCannon", "", "object 9 'Thing': property 'bullet': is not set"},
        {"Cannon", text("bullet", "NoSuchBall"), "field 'bullet': unknown template 'NoSuchBall'"},
        {"Cannon", R"({"name": "gunTip", "type": "object", "value": 0})",
         "object 9 'Thing': property 'gunTip': is not set"},
        {"SilentCoin", "", "object 9 'Thing': property 'pickupsounds': needs at least one sound"},
        {"Checkpoint", R"({"name": "BoxCollider.isTrigger", "type": "bool", "value": false})",
         "object 9 'Thing': property 'BoxCollider.isTrigger': the object needs a trigger area"},
    };
    for (const Case& c : cases) {
        const std::string error = load(c.type, c.properties);
        if (*c.message == '\0') {
            EXPECT_EQ(error, "") << c.type << " " << c.properties;
        } else {
            EXPECT_NE(error.find("levels/m.tmj"), std::string::npos) << error;
            EXPECT_NE(error.find(c.message), std::string::npos)
                << c.type << " " << c.properties << "\n  gave: " << error;
        }
    }
}

} // namespace
} // namespace bb::test
