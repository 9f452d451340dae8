// Files written to break the loaders: each is refused with one message naming the file, the
// object and the field, never a crash, a hang or an exception of the JSON library.
#include "engine/EngineSetup.h"
#include "engine/l10n/Localisation.h"
#include "engine/tiled/TiledMap.h"
#include "tests/engine/render/RenderFixtures.h"
#include "tests/engine/tiled/TiledFixture.h"

#include <cmath>
#include <gtest/gtest.h>

namespace bb::test {
namespace {

namespace fs = std::filesystem;

// Writes `open` depth times, `inner` once and `close` depth times: nested(2, "[", "", "]") gives
// [[]]. Each `close` has to end exactly what one `open` begins, or the text would be malformed and
// the case would no longer be about depth alone.
std::string nested(int depth, const std::string& open, const std::string& inner,
                   const std::string& close) {
    std::string out;
    for (int i = 0; i < depth; ++i) {
        out += open;
    }
    out += inner;
    for (int i = 0; i < depth; ++i) {
        out += close;
    }
    return out;
}

std::string scene(const std::string& object) {
    return R"({"objects": [)" + object + "]}";
}

/// A map of 4 x 2 tiles of 32 pixels; `map` adds fields, `layers` is its list of layers.
std::string map(const std::string& layers, const std::string& fields = "") {
    // `fields` lands directly in front of "layers", so unless it is empty it must end with its own
    // comma; without one the text is broken JSON and the case never gets to the field it is about.
    return R"({"type": "map", "width": 4, "height": 2, "tilewidth": 32, "tileheight": 32, )" +
           fields + R"("layers": )" + layers + "}";
}

std::string objects(const std::string& object) {
    return R"([{"type": "objectgroup", "name": "Things", "objects": [)" + object + "]}]";
}

// `what` labels the case in a failure trace. `message` is searched for inside the answer, so it
// may be just the part that matters.
struct Case {
    const char* what;
    std::string file;
    std::string text;
    std::string message;
};

class HostileData : public ::testing::Test {
  protected:
    void SetUp() override {
        registerEngineComponents();
        Log::setEcho(false);
        writeTestAtlas(data);
        writePng(data, "levels/t.png", 64, 32, [](int, int) { return white; });
        // Left edge plus width is 2147483647 + 2147483647 = 4294967294, more than a signed 32-bit
        // int holds, so a bounds check adding them as int would overflow.
        data.write("sprites/wide.json", R"({"image": "test.png",
            "sprites": {"a": {"rect": [2147483647, 0, 2147483647, 1]}}})");
        // 1e300 is a finite double but far above the largest float, about 3.4e38.
        data.write("sprites/fast.json", R"({"image": "test.png",
            "sprites": {"a": {"rect": [0, 0, 1, 1]}}, "clips": {"c": {"frames": ["a"], "fps": 1e300}}})");
        data.write("sprites/up.json", R"({"image": "../../x.png", "sprites": {}})");
        data.write(
            "resources/Thing.json",
            R"({"objects": [{"name": "Thing", "components": [{"type": "SpriteRenderer"}]}]})");
    }
    // The echo switch is static and outlives the test, so it is turned back on for whatever runs
    // next.
    void TearDown() override { Log::setEcho(true); }

    /// Each file is refused with its message; a picture is drawn as a placeholder instead, with
    /// the message in the log.
    void expectRefused(const std::vector<Case>& cases) {
        // The cases share one data folder, but each loads into a new World, so the object count
        // below speaks for that one file.
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            data.write(c.file, c.text);
            World world(data.root());
            LogWatch log;
            std::string said = loadMap(world, c.file);
            // An empty answer means the load went through, and the last log line then stands in
            // for it. If the log is empty too, `said` stays empty and the final search fails, so a
            // bad file that loads silently cannot pass.
            if (said.empty() && !log.lines().empty()) {
                said = log.lines().back();
                EXPECT_NE(said.find("(drawn as a placeholder)"), std::string::npos) << said;
            } else {
                EXPECT_EQ(world.objectCount(), 0u) << "nothing of a refused file stays";
            }
            EXPECT_NE(said.find(c.message), std::string::npos) << said;
        }
    }
    TestData data;
};

TEST_F(HostileData, NestingThousandsDeepIsRefusedBeforeAnythingWalksIt) {
    const std::string tooDeep = "lists and objects nest more than 64 deep";
    const std::string group = R"([{"type": "group", "name": "g", "layers": )";
    // Each child or group adds two levels, an object and a list, so 5000 of them make over 10000.
    // The property value opens 70 objects, past the limit by itself inside an otherwise shallow
    // map.
    expectRefused({
        {"lists in a scene", "scenes/lists.json", scene(nested(100000, "[", "", "]")), tooDeep},
        {"children in a scene", "scenes/children.json",
         scene(nested(5000, R"({"name": "o", "children": [)", "", "]}")), tooDeep},
        {"group layers in a map", "levels/groups.tmj", map(nested(5000, group, "[]", "}]")),
         tooDeep},
        {"a deep property value", "levels/value.tmj",
         map(objects(R"({"id": 1, "type": "Thing", "properties": [{"name": "color", "value": )" +
                     nested(70, "{\"a\": ", "1", "}") + "}]}")),
         tooDeep},
    });

    // Twenty groups deep is fine: one layer, the groups' parallax multiplied.
    data.write("levels/twenty.tmj",
               map(nested(20, R"([{"type": "group", "name": "g", "parallaxx": 0.9, "layers": )",
                          R"([{"type": "imagelayer", "name": "sky"}])", "}]")));
    // Two levels per group make 40, the map object adds one, and the innermost list and layer add
    // two: 43, under the limit of 64.
    GameData game(data.root());
    const TiledMap twenty = readTiledMap(game, "levels/twenty.tmj");
    ASSERT_EQ(twenty.layers.size(), 1u);
    // 0.9 to the 20th power is about 0.1216; the tolerance allows for rounding in repeated float
    // products.
    EXPECT_NEAR(twenty.layers[0].parallaxX, std::pow(0.9f, 20.0f), 1e-4);

    LogWatch log;
    data.write("text/texts.xml",
               "<Texts><Keys>" + nested(100000, "<b>", "x", "</b>") + "</Keys></Texts>");
    World world(data.root());
    Localisation texts(world);
    EXPECT_EQ(texts.size(), 0u);
    EXPECT_EQ(log.countContaining("text/texts.xml: elements nest more than 64 deep; no texts "
                                  "loaded"),
              1u);
}

TEST_F(HostileData, AWronglyTypedOptionalFieldIsNamedNotThrownThrough) {
    // Has no closing brace: each case that uses it adds its own fields and then the brace.
    const std::string thing = R"({"id": 1, "type": "Thing", "x": 32, "y": 32, "point": true)";
    // The values are valid JSON of the wrong kind, so parsing succeeds and the check of each field
    // has to object. A 1 does not pass for true. The last case is of the right kind, a text, but z
    // is no hexadecimal digit.
    expectRefused({
        {"visible as text", "levels/a.tmj", map(objects(thing + R"(, "visible": "yes"})")),
         "object 1: field 'visible': expected true or false"},
        {"point as number", "levels/b.tmj",
         map(objects(R"({"id": 2, "type": "Thing", "point": 1})")),
         "object 2: field 'point': expected true or false"},
        {"infinite as text", "levels/c.tmj", map("[]", R"("infinite": "no", )"),
         "map: field 'infinite': expected true or false"},
        {"orientation as number", "levels/d.tmj", map("[]", R"("orientation": 3, )"),
         "map: field 'orientation': expected a text"},
        {"tile sets as object", "levels/e.tmj", map("[]", R"("tilesets": {}, )"),
         "map: field 'tilesets': expected a list"},
        {"group layers as object", "levels/f.tmj",
         map(R"([{"type": "group", "name": "g", "layers": {}}])"),
         "layer 'g': field 'layers': expected a list"},
        {"objects as number", "levels/g.tmj",
         map(R"([{"type": "objectgroup", "name": "o", "objects": 5}])"),
         "layer 'o': field 'objects': expected a list"},
        {"repeat as text", "levels/h.tmj",
         map(R"([{"type": "imagelayer", "name": "sky", "repeatx": "yes"}])"),
         "layer 'sky': field 'repeatx': expected true or false"},
        {"property type as number", "levels/i.tmj",
         map(objects(thing + R"(, "properties": [{"name": "order", "type": 5, "value": 1}]})")),
         "field 'type': expected a text"},
        {"colour not hexadecimal", "levels/j.tmj",
         map(objects(
             thing +
             R"(, "properties": [{"name": "color", "type": "color", "value": "#zzzzzz"}]})")),
         "property 'color': expected a colour"},
    });
}

TEST_F(HostileData, AbsurdNumbersAndOverflowingRectanglesNeverReachTheEngine) {
    const std::string range = "expected a number from -1e6 to 1e6";
    auto box = [](const std::string& fields) {
        return scene(R"({"name": "Box", )" + fields + "}");
    };
    // 1000000 columns of 1000000 pixels are 10^12 pixels wide, while 1000000 tiles in as many
    // columns make one row, 1000000 pixels high. The expected message quotes both, so the width
    // must be worked out in more than 32 bits.
    data.write("levels/big.tsj", R"({"image": "t.png", "tilewidth": 1000000,
        "tileheight": 1000000, "columns": 1000000, "tilecount": 1000000})");
    // 1e39 and 3.5e38 are beyond the largest float, while a mass of 3e38 would still fit and is
    // stopped by the 1e6 limit. That body has two bad fields, so its case checks the wording
    // without saying which one is reported. The negative grid has -4 x 0 = 0 tiles, the length of
    // its empty list, so comparing product and length alone would accept it. In Tiled maps tile
    // number 0 means an empty cell, so a tile set cannot start there.
    expectRefused({
        {"position", "scenes/a.json", box(R"("position": [1e300, 0])"),
         "object 'Box': field 'position': " + range},
        {"rotation", "scenes/b.json", box(R"("rotation": -1e39)"),
         "object 'Box': field 'rotation': expected a number of degrees from -1e6 to 1e6"},
        {"scale", "scenes/c.json", box(R"("scale": [1, 3.5e38])"),
         "object 'Box': field 'scale': " + range},
        {"box size", "scenes/d.json",
         box(R"("components": [{"type": "BoxCollider", "size": [1e39, 1]}])"),
         "component 'BoxCollider': field 'size': " + range},
        {"circle radius", "scenes/e.json",
         box(R"("components": [{"type": "CircleCollider", "radius": 1e300}])"),
         "component 'CircleCollider': field 'radius': " + range},
        {"mass", "scenes/f.json",
         box(R"("components": [{"type": "RigidBody", "mass": 3e38, "gravityScale": 1e300}])"),
         range},
        {"map object", "levels/a.tmj", map(objects(R"({"id": 1, "type": "Thing", "x": 1e30})")),
         "object 1: field 'x': " + range},
        {"layer width", "levels/b.tmj",
         map(R"([{"type": "tilelayer", "name": "t", "width": 1e300, "height": 0, "data": []}])"),
         "layer 't': field 'width': " + range},
        {"negative grid", "levels/c.tmj",
         map(R"([{"type": "tilelayer", "name": "t", "width": -4, "height": 0, "data": []}])"),
         "layer 't': field 'data': expected width x height tiles"},
        {"tile number", "levels/d.tmj",
         map(R"([{"type": "tilelayer", "name": "t", "width": 1, "height": 1, "data": [-1]}])"),
         "layer 't': field 'data': expected tile numbers"},
        {"first tile number", "levels/e.tmj",
         map("[]", R"("tilesets": [{"firstgid": 0, "source": "big.tsj"}], )"),
         "tileset 0: field 'firstgid': expected a whole number of at least 1"},
        {"tile set grid", "levels/f.tmj",
         map("[]", R"("tilesets": [{"firstgid": 1, "source": "big.tsj"}], )"),
         "1000000 tiles in 1000000 columns need 1000000000000x1000000 pixels"},
        {"atlas rectangle", "scenes/g.json",
         box(R"("components": [{"type": "SpriteRenderer", "sprite": "sprites/wide.json#a"}])"),
         "sprites/wide.json: sprite 'a': field 'rect': expected [x, y, width, height] in whole "
         "pixels from 0 to 1048576"},
        {"atlas frame rate", "scenes/h.json",
         box(R"("components": [{"type": "SpriteRenderer", "sprite": "sprites/fast.json#a"}])"),
         "sprites/fast.json: clip 'c': field 'fps': expected a number above 0"},
    });
}

TEST_F(HostileData, NamesThatLeaveDataOrNameAFolderAreRefused) {
    // Lives until the test ends, so the link's target exists while the cases run. Its atlas is
    // well-formed JSON, so neither a missing file nor a syntax error can be the reason for the
    // refusal.
    TestData elsewhere;
    elsewhere.write("x.json", R"({"image": "x.png", "sprites": {}})");
    // The link's own path lies inside data/, so checking the text of the name is not enough;
    // following the link shows where it ends.
    fs::create_symlink(elsewhere.root() / "x.json", data.root() / "sprites/link.json");
    auto sprite = [](const std::string& reference) {
        return scene(R"({"name": "Pic", "components": [{"type": "SpriteRenderer", "sprite": ")" +
                     reference + R"("}]})");
    };
    // A tile set's path is joined to its map's folder first: levels/ and ../../t.tsj leave
    // ../t.tsj, which the message quotes. In the last case the atlas itself is inside data/, and
    // the image it names is what gets refused.
    expectRefused({
        {"up and out", "scenes/a.json", sprite("../../x.json#a"),
         "path '../../x.json' leaves data/"},
        {"absolute", "scenes/b.json", sprite("/etc/passwd"),
         "path '/etc/passwd' must be relative to data/"},
        {"through a link", "scenes/c.json", sprite("sprites/link.json#a"),
         "path 'sprites/link.json' leaves data/ through a link"},
        {"a folder", "scenes/d.json", sprite("sprites#a"), "'sprites' in data/ is a folder"},
        {"template out", "scenes/e.json", scene(R"({"template": "../scenes/a"})"),
         "bad template name '../scenes/a'"},
        {"tile set out", "levels/a.tmj",
         map("[]", R"("tilesets": [{"firstgid": 1, "source": "../../t.tsj"}], )"),
         "path '../t.tsj' leaves data/"},
        {"atlas image out", "scenes/f.json", sprite("sprites/up.json#a"),
         "'../../x.png' leaves the atlas folder"},
    });
}

} // namespace
} // namespace bb::test
