/*
 * Writes a small map and template files into a data directory, loads the map into a World and
 * checks the resulting objects or the error text. The fixture registers the probe components and
 * writes the Marker template before a test body runs, so a test adds just its own templates and
 * its map objects. A load goes through loadMap, which returns an empty string on success. Tests
 * that expect a refusal match part of the message, and the tables of bad maps also check that the
 * world holds no objects afterwards.
 */
#include "engine/tiled/TiledScene.h"

#include "engine/EngineSetup.h"
#include "engine/core/SelfCheck.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/engine/core/Probe.h"
#include "tests/engine/tiled/TiledFixture.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

namespace bb::test {
namespace {

// Tests build their World from data.root() as a local, so it is destroyed before the fixture's
// data member.
class TiledScene : public ::testing::Test {
  protected:
    // The probe types must be registered before a load, since Marker.json names its component by
    // the type string \"Probe\".
    void SetUp() override {
        registerProbes();
        data.write("resources/Marker.json", R"({"objects": [{"name": "Marker",
            "components": [{"type": "Probe", "label": "marker"}]}]})");
        data.write("notes/n.txt", "n");
    }
    /// A map 10 x 6 tiles of 96 px, with one object layer holding the given objects.
    void writeMap(const std::string& objects) {
        // The numbers here fix the conversion used in the expectations: x / 96 gives world x and 6
        // - y / 96 gives world y, because Tiled measures y downwards from the top. The objects are
        // pasted in as JSON text, so several must be separated by commas.
        data.write("levels/m.tmj",
                   R"({"type": "map", "orientation": "orthogonal", "infinite": false,
            "width": 10, "height": 6, "tilewidth": 96, "tileheight": 96, "tilesets": [],
            "layers": [{"type": "objectgroup", "name": "Objects", "objects": [)" +
                       objects + "]}]}");
    }
    std::string load(World& world) { return loadMap(world, "levels/m.tmj"); }
    TestData data;
};

// Object A refers to B, which comes later in the map, and B refers back to A and to itself, so
// references cannot depend on the order of the objects. The waypoints list is filled in two ways:
// from one string of names, and from numbered items holding object ids.
TEST_F(TiledScene, ObjectsPlaceTemplatesAtTheirPointsWithPropertiesAsFields) {
    writeMap(R"(
        {"id": 1, "name": "A", "type": "Marker", "x": 144, "y": 480, "point": true,
         "properties": [{"name": "count", "type": "int", "value": 4},
                        {"name": "Probe.speed", "type": "float", "value": 2.5},
                        {"name": "target", "type": "object", "value": 2},
                        {"name": "waypoints", "type": "string", "value": "B, A"},
                        {"name": "mask", "type": "string", "value": "Ground, Player"},
                        {"name": "scaleX", "type": "float", "value": -1}]},
        {"id": 2, "name": "B", "type": "Marker", "x": 96, "y": 96, "width": 192, "height": 96,
         "properties": [{"name": "waypoints[0]", "type": "object", "value": 1},
                        {"name": "waypoints[1]", "type": "object", "value": 2}]})");
    World world(data.root());
    ASSERT_EQ(load(world), "");
    GameObject* a = world.find("A");
    GameObject* b = world.find("B");
    // Stops the test here if an object is absent, before the pointers are used below.
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->transform().position(), (Vec3{1.5f, 1, 0})) << "y flips: 6 - 480/96";
    // The rectangle starts at (96, 96) and measures 192 x 96, so its centre in pixels is (192,
    // 144): x = 192/96 = 2 and y = 6 - 144/96 = 4.5.
    EXPECT_EQ(b->transform().position(), (Vec3{2, 4.5f, 0})) << "a rectangle places its centre";
    // Here scaleX ends up in the transform, not in a field of the Probe.
    EXPECT_EQ(a->transform().localScale().x, -1);
    auto* probe = a->getComponent<Probe>();
    EXPECT_EQ(probe->count, 4);
    EXPECT_EQ(probe->speed, 2.5f);
    EXPECT_EQ(probe->target.get(), b);
    ASSERT_EQ(probe->waypoints.size(), 2u);
    // The order follows the string \"B, A\", not the ids or the order in the map.
    EXPECT_EQ(probe->waypoints[0].get(), b);
    EXPECT_EQ(probe->waypoints[1].get(), a);
    // The two layer names in the string become members 3 and 1 of the mask.
    EXPECT_TRUE(probe->mask.contains(3) && probe->mask.contains(1));
    auto* other = b->getComponent<Probe>();
    ASSERT_EQ(other->waypoints.size(), 2u);
    EXPECT_EQ(other->waypoints[0].get(), a);
    EXPECT_EQ(other->label, "marker") << "fields no property sets keep the template's values";
}

// The span is the rectangle's width in tiles: 288/96 = 3. Both pictures are children of the
// template's root, so the width has to reach below the object that the map places. The picture
// without \"tiled\" keeps a span of 0.
TEST_F(TiledScene, ARectangleMakesTheTemplatesRepeatingPicturesFillItsWidth) {
    // The template names SpriteRenderer, so the engine's components must be registered before the
    // load.
    registerEngineComponents();
    data.write("resources/Strip.json", R"({"objects": [{"name": "Strip", "children": [
        {"name": "Picture", "components": [{"type": "SpriteRenderer", "tiled": true}]},
        {"name": "Plain", "components": [{"type": "SpriteRenderer"}]}]}]})");
    writeMap(
        R"({"id": 3, "name": "Pit", "type": "Strip", "x": 96, "y": 384, "width": 288, "height": 96})");
    World world(data.root());
    ASSERT_EQ(load(world), "");
    EXPECT_EQ(world.find("Picture")->getComponent<SpriteRenderer>()->span(), 3);
    EXPECT_EQ(world.find("Plain")->getComponent<SpriteRenderer>()->span(), 0)
        << "only repeating ones";
}

// The size comes from the rectangle in tiles: 1344/96 = 14 and 144/96 = 1.5. The template's width
// of 3 is replaced, while its height already equals the rectangle's. The rectangle reaches x =
// 1440 px on a map 960 px wide and still loads.
TEST_F(TiledScene, ARectangleSizesTheTemplatesTriggerArea) {
    registerEngineComponents();
    data.write("resources/Zone.json", R"({"objects": [{"name": "Zone",
        "components": [{"type": "BoxCollider", "size": [3, 1.5], "isTrigger": true}]}]})");
    writeMap(
        R"({"id": 4, "name": "Pit", "type": "Zone", "x": 96, "y": 384, "width": 1344, "height": 144})");
    World world(data.root());
    ASSERT_EQ(load(world), "");
    auto* box = world.find("Pit")->getComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->size(), (Vec2{14, 1.5f})) << "the rectangle's size, not the template's";
}

// Each row breaks one thing in an otherwise loadable object. The row with waypoints[1] refers to
// object 7 itself, which exists, so the numbering that starts at 1 is what gets it refused.
TEST_F(TiledScene, BadObjectsAreRefusedNamingMapObjectAndProperty) {
    struct Case {
        const char* object;
        // Matched as a substring, so a row may leave out the map's path or the end of the message.
        const char* message;
    };
    const Case cases[] = {
        {R"({"id": 7, "name": "X", "type": "Dragon", "x": 0, "y": 0})",
         "levels/m.tmj: object 7 'X': class 'Dragon': unknown template 'Dragon'"},
        {R"({"id": 7, "name": "X", "x": 0, "y": 0})", "levels/m.tmj: object 7 'X': has no class"},
        {R"({"id": 7, "name": "X", "type": "Marker", "x": 0, "y": 0,
             "properties": [{"name": "colour", "type": "string", "value": "red"}]})",
         "levels/m.tmj: object 7 'X': property 'colour': no component of the template has a field "
         "'colour'"},
        {R"({"id": 7, "name": "X", "type": "Marker", "x": 0, "y": 0,
             "properties": [{"name": "target", "type": "object", "value": 99}]})",
         "object 7 'X': property 'target': refers to object 99, which is not in the map"},
        {R"({"id": 7, "name": "X", "type": "Marker", "x": 0, "y": 0,
             "properties": [{"name": "count", "type": "string", "value": "many"}]})",
         "object 7 'X': property 'count': expected a whole number"},
        {R"({"id": 7, "name": "X", "type": "Marker", "x": 0, "y": 0,
             "properties": [{"name": "waypoints[1]", "type": "object", "value": 7}]})",
         "list items must be numbered 0, 1, 2... without gaps"},
        {R"({"id": 7, "name": "X", "type": "Marker", "x": 0, "y": 0,
             "properties": [{"name": "target", "type": "string", "value": "Nobody"}]})",
         "property 'target': no object or layer named 'Nobody' in the map"},
    };
    for (const auto& c : cases) {
        writeMap(c.object);
        // A fresh World for each row keeps the object count below from depending on earlier rows.
        World world(data.root());
        const std::string error = load(world);
        EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error;
        // A refused map leaves nothing behind, not even the object whose property was bad.
        EXPECT_EQ(world.objectCount(), 0u);
    }
}

// Points without a class can be targets of references even when they have no name, as object 3
// shows. They convert like other points: (192, 480) becomes (2, 1) and (480, 288) becomes (5, 3).
TEST_F(TiledScene, APointWithoutAClassIsAnEmptyObjectOthersCanReferTo) {
    writeMap(R"(
        {"id": 1, "name": "A", "type": "Marker", "x": 96, "y": 96, "point": true,
         "properties": [{"name": "waypoints[0]", "type": "object", "value": 2},
                        {"name": "waypoints[1]", "type": "object", "value": 3}]},
        {"id": 2, "name": "Left", "x": 192, "y": 480, "point": true},
        {"id": 3, "x": 480, "y": 288, "point": true, "visible": false,
         "properties": [{"name": "tag", "type": "string", "value": "Waypoint"}]})");
    World world(data.root());
    ASSERT_EQ(load(world), "");
    auto* probe = world.find("A")->getComponent<Probe>();
    ASSERT_EQ(probe->waypoints.size(), 2u);
    GameObject* left = probe->waypoints[0].get();
    GameObject* unnamed = probe->waypoints[1].get();
    ASSERT_TRUE(left && unnamed);
    EXPECT_EQ(left->name(), "Left");
    EXPECT_EQ(left->transform().position(), (Vec3{2, 1, 0}));
    EXPECT_TRUE(left->components().empty());
    EXPECT_EQ(unnamed->transform().position(), (Vec3{5, 3, 0}));
    EXPECT_FALSE(unnamed->activeSelf()) << "not visible in Tiled: inactive";
    // The tag belongs to the object itself, so it can be set although there is no component to
    // take a field.
    EXPECT_EQ(unnamed->tag(), "Waypoint");
}

/// Refuses itself when its count is negative or it has no target.
class CheckedProbe : public Probe, public SelfCheck {
  public:
    // Reports both problems when both apply, with count ahead of target. The order matters to the
    // test below: its row with count -1 sets no target either, and expects the message about
    // count. The first string of a problem appears in the load error as the property name.
    void check(std::vector<FieldProblem>& problems) const override {
        if (count < 0) {
            problems.push_back({"count", "must not be negative"});
        }
        if (!target) {
            problems.push_back({"target", "is not set"});
        }
    }
};

TEST_F(TiledScene, ComponentsThatCheckThemselvesRefuseTheMapAtTheFirstProblem) {
    // A static local is initialised once per process, so repeating the test in the same run does
    // not register the type a second time.
    static const bool registered = [] {
        Registry::global().add<CheckedProbe, Probe>("CheckedProbe");
        return true;
    }();
    (void)registered;
    // Inactive, as enemies wait behind a spawner: checked all the same.
    data.write("resources/Checked.json", R"({"objects": [{"name": "Checked", "active": false,
        "components": [{"type": "CheckedProbe"}]}]})");
    struct Case {
        const char* properties;
        const char* message; // empty: loads
    };
    // The last row leaves the target unset as well, yet expects the complaint about the unknown
    // property 'points': a property that cannot be applied is reported ahead of the component's
    // own check.
    const Case cases[] = {
        {R"([{"name": "target", "type": "object", "value": 1}])", ""},
        {R"([])", "levels/m.tmj: object 4 'Guard': property 'target': is not set"},
        {R"([{"name": "count", "type": "int", "value": -1}])",
         "levels/m.tmj: object 4 'Guard': property 'count': must not be negative"},
        {R"([{"name": "points", "type": "int", "value": 1}])",
         "levels/m.tmj: object 4 'Guard': property 'points': no component of the template"},
    };
    for (const auto& c : cases) {
        // Spot has id 1 and no class; it is there so that the first row has a valid object to use
        // as target.
        writeMap(std::string(R"({"id": 1, "name": "Spot", "x": 0, "y": 0, "point": true},
            {"id": 4, "name": "Guard", "type": "Checked", "x": 0, "y": 0, "point": true,
             "properties": )") +
                 c.properties + "}");
        World world(data.root());
        const std::string error = load(world);
        // An empty message has to be handled apart, because find(\"\") succeeds on any string and
        // would let a failed load pass.
        if (*c.message == '\0') {
            EXPECT_EQ(error, "");
        } else {
            EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error;
            EXPECT_EQ(world.objectCount(), 0u);
        }
    }
}

// The property speed is a field of Probe, but this object has no class and so no component to hold
// it. It is refused with a message of its own instead of being ignored.
TEST_F(TiledScene, APointWithoutAClassTakesNoFields) {
    writeMap(R"({"id": 5, "name": "W", "x": 0, "y": 0, "point": true,
        "properties": [{"name": "speed", "type": "float", "value": 2}]})");
    World world(data.root());
    EXPECT_NE(load(world).find("levels/m.tmj: object 5 'W': property 'speed': a point without a "
                               "class has no fields"),
              std::string::npos);
}

} // namespace
} // namespace bb::test
