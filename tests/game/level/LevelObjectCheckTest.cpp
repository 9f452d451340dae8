/*
 * Loads one placed object at a time through a small map and checks the error text that comes back.
 * The fixture first writes two broken templates next to the game's data; each case then names a
 * template and the properties that override it. An empty expected message means that the object
 * must load, otherwise the error has to name the map file, the object or field, and the reason.
 */
#include "tests/support/MapCheck.h"

#include <gtest/gtest.h>
#include <string>

namespace bb::test {
namespace {

/// The game's own data with a few broken templates beside it.
class LevelObjectCheck : public ::testing::Test {
  protected:
    // Runs before each test, so both templates exist before the first map is loaded.
    void SetUp() override {
        // A coin someone made without its pickup sounds.
        map.data.write("resources/SilentCoin.json", R"({"objects": [{"name": "Coin", "tag": "Coin",
            "components": [{"type": "CircleCollider", "radius": 0.4, "isTrigger": true},
                           {"type": "AudioSource"}, {"type": "PickUp_Coin"}]}]})");
        // A cannon with nothing to fire.
        map.data.write("resources/EmptyCannon.json", R"({"objects": [{"name": "Cannon",
            "components": [{"type": "CannonScript", "gunTip": "tip"}],
            "children": [{"id": "tip", "name": "GunTip", "position": [0, -2]}]}]})");
    }
    // Returns the loader's error, empty on success. The properties go into the JSON array as they
    // are: an empty string gives an empty list, and several would need commas between them.
    std::string load(const char* type, const std::string& properties) {
        return map.load(std::string(R"({"id": 9, "name": "Thing", "type": ")") + type +
                        R"(", "x": 480, "y": 480, "point": true, "properties": [)" + properties +
                        "]}");
    }
    MapCheck map;
};

// Name and value are not escaped, so a quote or backslash in either would break the JSON.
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
    // The chest's content may be given by name or by number: 1 loads, while 4 and "gold" are
    // refused. An object reference of 0 counts as not set, even where the template itself has a
    // target, as with the cannon's gunTip.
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
        // The message is a C string, so its first character being the terminator marks a case that
        // must load.
        if (*c.message == '\0') {
            EXPECT_EQ(error, "") << c.type << " " << c.properties;
        } else {
            // Searched for rather than compared whole, so the loader may put more text around the
            // path and the message.
            EXPECT_NE(error.find("levels/m.tmj"), std::string::npos) << error;
            EXPECT_NE(error.find(c.message), std::string::npos)
                << c.type << " " << c.properties << "\n  gave: " << error;
        }
    }
}

} // namespace
} // namespace bb::test
