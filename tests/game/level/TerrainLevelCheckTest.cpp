/*
 * Checks that a map holding one platform, tutorial trigger, lever or rock trigger either loads or
 * is refused with a message naming the object and its property. placed() writes the JSON of the
 * object under test, and load() puts it behind two fixed objects and hands the text to MapCheck.
 * The test compares the returned error with the one its row expects, where an empty error means
 * that the map loaded.
 */
#include "tests/support/MapCheck.h"

#include <gtest/gtest.h>
#include <string>

namespace bb::test {
namespace {

/// The game's templates on a small map that also holds a hidden tutorial panel (id 4) and a
/// rock (id 5) for the case's object to pick.
class TerrainLevelCheck : public ::testing::Test {
  protected:
    // The fixed text ends in a comma, so `object` has to be a complete JSON object. Ids 4 and 5
    // are taken here, which is why placed() uses 9.
    std::string load(const std::string& object) {
        return map.load(R"({"id": 4, "name": "Panel", "type": "TutorialPanel", "x": 96, "y": 96,
                            "point": true, "visible": false},
                           {"id": 5, "name": "Rock", "type": "FallingRock", "x": 96, "y": 96,
                            "point": true}, )" +
                        object);
    }
    MapCheck map;
};

// `properties` goes inside a JSON array, so it is either empty or a list already joined by commas.
// With `rect` the object is a 192 x 192 area instead of a point.
std::string placed(const char* type, const std::string& properties, bool rect = false) {
    return std::string(R"({"id": 9, "name": "Thing", "type": ")") + type +
           R"(", "x": 480, "y": 288, )" +
           (rect ? R"("width": 192, "height": 192, )" : R"("point": true, )") +
           R"("properties": [)" + properties + "]}";
}

TEST_F(TerrainLevelCheck, PlatformsTutorialsLeversAndRockTriggersLoadAndBadOnesAreRefusedByName) {
    // The shortest list that loads. Rows extend it by appending text that starts with a comma.
    const std::string two = R"({"name": "points[0]", "type": "object", "value": 1},
                               {"name": "points[1]", "type": "object", "value": 2})";
    struct Case {
        std::string object;
        const char* message; // empty: loads
    };
    // pointSelection counts from zero: with two points 1 is the last one accepted and 2 is
    // refused. A lever loads without Animator.controller but not with an empty one, so absent and
    // empty are different cases.
    const Case cases[] = {
        {placed("MovingPlatform", two), ""},
        {placed("MovingPlatform",
                two + R"(, {"name": "pointSelection", "type": "int", "value": 1})"),
         ""},
        {placed("MovingPlatform", ""), "property 'points': needs at least two waypoints"},
        {placed("MovingPlatform", R"({"name": "points[0]", "type": "object", "value": 1})"),
         "property 'points': needs at least two waypoints (points[0], points[1]...), has 1"},
        {placed("MovingPlatform", two + R"(, {"name": "points[2]", "type": "object", "value": 0})"),
         "property 'points[2]': is empty"},
        {placed("MovingPlatform",
                two + R"(, {"name": "pointSelection", "type": "int", "value": 2})"),
         "property 'pointSelection': 2 is outside 'points', which has 2"},
        {placed("TutorialTrigger", R"({"name": "activationobject", "type": "object", "value": 4})",
                true),
         ""},
        {placed("TutorialTrigger", "", true), "property 'activationobject': is not set"},
        {placed("TutorialTrigger",
                R"({"name": "activationobject", "type": "object", "value": 4},
                   {"name": "DelayTime", "type": "float", "value": -1})",
                true),
         "property 'DelayTime': must be a number of seconds, 0 or more"},
        {placed("Lever", ""), ""},
        {placed("Lever", R"({"name": "Animator.controller", "type": "string", "value": ""})"),
         "property 'Animator.controller': is not set"},
        {placed("RockTrigger", R"({"name": "fallrock", "type": "object", "value": 5})", true), ""},
        {placed("RockTrigger", "", true), "property 'fallrock': is not set"},
    };
    for (const Case& c : cases) {
        const std::string error = load(c.object);
        if (*c.message == '\0') {
            EXPECT_EQ(error, "") << c.object;
        } else {
            // A substring search lets a row give just the start of a message, as the platform
            // without points does. The prefix ties the error to object 9 and not to the panel or
            // the rock.
            EXPECT_NE(error.find(std::string("levels/m.tmj: object 9 'Thing': ") + c.message),
                      std::string::npos)
                << c.object << "\ngot: " << error;
        }
    }
}

} // namespace
} // namespace bb::test
