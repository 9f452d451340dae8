/*
 * Loads maps that hold one enemy or one spawner object and compares the error text that comes back
 * with the expected message. enemy() wraps a property list into a map object, with twoPoints and
 * cleared() supplying common lists, and load() hands the result to MapCheck, where an empty string
 * means the map was accepted. Two boss variants are cut from the game's own template and have to
 * be written into the test data before a map names them.
 */
#include "engine/core/FieldCodec.h"
#include "tests/support/MapCheck.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace bb::test {
namespace {

class EnemyLevelCheck : public ::testing::Test {
  protected:
    std::string load(const std::string& objects) { return map.load(objects); }
    MapCheck map;
};

// The id and name are fixed, which is why each expected message for these objects opens with
// "object 9 'Guard'". The properties text lands between the brackets of a JSON array, so it must
// be comma-separated objects with no trailing comma; an empty string gives an empty list.
std::string enemy(const char* kind, const std::string& properties) {
    return std::string(R"({"id": 9, "name": "Guard", "type": ")") + kind +
           R"(", "x": 480, "y": 480, "point": true, "visible": false, "properties": [)" +
           properties + "]}";
}
// Ends without a comma, so text appended to it has to start with one, as cleared() and the longer
// cases do.
const std::string twoPoints = R"({"name": "points[0]", "type": "object", "value": 1},
                                 {"name": "points[1]", "type": "object", "value": 2})";
/// The two waypoints, and a reference of the boss's template cleared.
std::string cleared(const char* field) {
    // The value 0 is how an object reference is left empty: the cases built on this expect "is not
    // set" for the field.
    return twoPoints + R"(, {"name": ")" + field + R"(", "type": "object", "value": 0})";
}

/// The game's boss template with the children of one name left out.
std::string bossWithout(const char* child) {
    std::ifstream in(std::string(BLADEBOW_DATA_DIR) + "/resources/Enemy_Div.json");
    Json templ = Json::parse(in);
    Json& children = templ["objects"][0]["children"];
    // erase returns the iterator after the removed child, so the loop steps forward only when
    // nothing was removed. Advancing in both cases would skip a child, and could step past the
    // end.
    for (auto it = children.begin(); it != children.end();) {
        it = (*it)["name"] == child ? children.erase(it) : it + 1;
    }
    return templ.dump();
}

TEST_F(EnemyLevelCheck, EveryKindLoadsWithItsWaypointsAndRefusesBadOnesByName) {
    struct Case {
        const char* kind;
        std::string properties;
        const char* message; // empty: loads
    };
    // With two waypoints the valid selections are 0 and 1, so pointSelection 1 loads while 2 and
    // -1 are refused. The message for -1 is only the beginning of the expected text, which is
    // enough because the check looks for a substring.
    const Case cases[] = {
        {"Enemy_Swordman", twoPoints, ""},
        {"Enemy_Archer", twoPoints + R"(, {"name": "pointSelection", "type": "int", "value": 1})",
         ""},
        {"Enemy_Snake", twoPoints, ""},
        {"Enemy_Swordman", "", "object 9 'Guard': property 'points': needs at least one waypoint"},
        {"Enemy_Snake", "", "object 9 'Guard': property 'points': needs at least one waypoint"},
        {"Enemy_Archer", twoPoints + R"(, {"name": "pointSelection", "type": "int", "value": 2})",
         "object 9 'Guard': property 'pointSelection': 2 is outside 'points', which has 2"},
        {"Enemy_Snake", twoPoints + R"(, {"name": "pointSelection", "type": "int", "value": -1})",
         "object 9 'Guard': property 'pointSelection': -1 is outside"},
        {"Enemy_Swordman", R"({"name": "points[0]", "type": "object", "value": 0})",
         "object 9 'Guard': property 'points[0]': is empty"},
        {"Enemy_Swordman", twoPoints + R"(, {"name": "AttackEnd", "type": "object", "value": 0})",
         "object 9 'Guard': property 'AttackEnd': is not set"},
        {"Enemy_Archer", twoPoints + R"(, {"name": "detectionback", "type": "object", "value": 0})",
         "object 9 'Guard': property 'detectionback': is not set"},
        {"Enemy_Archer", twoPoints + R"(, {"name": "guntip", "type": "object", "value": 0})",
         "object 9 'Guard': property 'guntip': is not set"},
        {"Enemy_Snake",
         twoPoints + R"(, {"name": "Animator.controller", "type": "string", "value": ""})",
         "object 9 'Guard': property 'Animator.controller': is not set"},
        {"Enemy_Div", twoPoints, ""},
        {"Enemy_Div", "", "object 9 'Guard': property 'points': needs at least one waypoint"},
        {"Enemy_Div", cleared("HealthSlider"),
         "object 9 'Guard': property 'HealthSlider': is not set"},
        {"Enemy_Div", cleared("DetectionEnd"),
         "object 9 'Guard': property 'DetectionEnd': is not set"},
        {"Enemy_Div", cleared("AttackStart"),
         "object 9 'Guard': property 'AttackStart': is not set"},
        {"Boss_NoLeg", twoPoints,
         "object 9 'Guard': property 'Div_Leg_Attack': the boss needs its leg damage zone"},
        {"Boss_NoBaton", twoPoints,
         "object 9 'Guard': property 'Div_Baton_Attack': the boss needs its baton damage zone"},
    };
    // The file stem is the type name the last two cases use, so both files must exist before the
    // loop reaches them. Each lacks one child, and the message expected names the matching damage
    // zone.
    map.data.write("resources/Boss_NoLeg.json", bossWithout("LegAttack"));
    map.data.write("resources/Boss_NoBaton.json", bossWithout("BatonAttack"));
    for (const Case& c : cases) {
        const std::string error = load(enemy(c.kind, c.properties));
        // Maps that load need their own branch: searching for the bare "levels/m.tmj: " prefix in
        // an empty error would fail.
        if (*c.message == '\0') {
            EXPECT_EQ(error, "") << c.kind;
        } else {
            EXPECT_NE(error.find(std::string("levels/m.tmj: ") + c.message), std::string::npos)
                << c.kind << " got: " << error;
        }
    }
}

TEST_F(EnemyLevelCheck, ASpawnerNamingAnObjectNotInTheMapIsRefused) {
    // Each row is the spawner's single property, then the message expected for it: one reference
    // by name and one by object id, neither of which the map holds.
    const char* cases[][2] = {
        {R"({"name": "Enemy", "type": "string", "value": "Nobody"})",
         "object 8 'Gate': property 'Enemy': no object or layer named 'Nobody' in the map"},
        {R"({"name": "Enemies[0]", "type": "object", "value": 44})",
         "object 8 'Gate': property 'Enemies[0]': refers to object 44, which is not in the map"},
    };
    for (const auto& c : cases) {
        // The fixed id 8 and name Gate give the "object 8 'Gate'" at the start of both messages.
        const std::string error = load(
            std::string(R"({"id": 8, "name": "Gate", "type": "EnemyInsanstiate", "x": 0, "y": 0,
                "width": 192, "height": 384, "properties": [)") +
            c[0] + "]}");
        EXPECT_NE(error.find(std::string("levels/m.tmj: ") + c[1]), std::string::npos)
            << "got: " << error;
    }
}

} // namespace
} // namespace bb::test
