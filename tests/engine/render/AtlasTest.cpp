/*
 * Checks how sprite atlases, single sprites and sprite renderers are loaded from JSON and PNG
 * files, both when the data is good and when it is broken. Tests write their files into a
 * temporary data tree, then load them through the asset store of a world rooted there. A direct
 * atlas load that fails gives null plus an error text, while a sprite load that fails still gives
 * a placeholder, so a scene can go on. Later tests go through whole scene files and check which
 * sheets stay cached after a scene change.
 */
#include "engine/render/SpriteRenderer.h"
#include "tests/engine/render/RenderFixtures.h"

#include <gtest/gtest.h>

namespace bb::test {
namespace {

// Files must be written before the load that reads them, not before the world is built: the world
// exists before SetUp runs, and SetUp writes the atlas after that.
class Atlas : public ::testing::Test {
  protected:
    void SetUp() override {
        useRenderComponents();
        writeTestAtlas(data);
    }
    // Goes through the world's shared store, so loading the same reference twice can give the same
    // atlas object. On failure the result is null and the reason is in error.
    std::shared_ptr<const SpriteAtlas> loadAtlas(const std::string& ref, std::string& error) {
        return world.data().assets().load<SpriteAtlas>(ref, error);
    }
    // Declared before the world because the world's initializer reads data.root(). Members are
    // destroyed in reverse order, so the data also outlives the world.
    TestData data;
    World world{data.root()};
};

TEST_F(Atlas, ReadsSpritesPivotsBordersAndClipsWithMarks) {
    std::string error;
    auto atlas = loadAtlas("sprites/test.json", error);
    ASSERT_TRUE(atlas) << error;
    EXPECT_EQ(atlas->file(), "sprites/test.json");
    EXPECT_EQ(atlas->pixelsPerUnit(), 32.0f);
    EXPECT_EQ(atlas->picture().width(), 64);
    EXPECT_EQ(atlas->picture().height(), 32);
    EXPECT_EQ(atlas->picture().name(), "sprites/test.png");
    ASSERT_EQ(atlas->sprites().size(), 2u);

    const SpriteRegion* duo = atlas->sprite("duo");
    ASSERT_NE(duo, nullptr);
    EXPECT_EQ((std::array{duo->x, duo->y, duo->width, duo->height}), (std::array{32, 0, 32, 32}));
    // Pivots are in pixels from the region's own corner, not the sheet's: duo starts at x 32 in
    // the sheet, yet its centre is 16, 16.
    EXPECT_EQ(duo->pivot, (Vec2{16, 16}));
    ASSERT_TRUE(duo->border.has_value());
    EXPECT_EQ(*duo->border, (std::array{4, 5, 6, 7}));
    // A border left out of the JSON stays an empty optional, which differs from a border of four
    // zeros.
    EXPECT_FALSE(atlas->sprite("red")->border.has_value());
    EXPECT_EQ(atlas->sprite("red")->pivot, (Vec2{16, 32}));
    // An unknown name gives null rather than an error, so callers have to check the pointer.
    EXPECT_EQ(atlas->sprite("nope"), nullptr);

    const AtlasClip* clip = atlas->clip("blink");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->frames, (std::vector<std::string>{"red", "duo", "red"}));
    EXPECT_EQ(clip->fps, 8.0f);
    EXPECT_FALSE(clip->loop);
    ASSERT_EQ(clip->marks.size(), 2u);
    EXPECT_EQ(clip->marks[0].name, "hit");
    // Frame numbers of marks count from 0 into the clip's frame list: 1 is the duo frame and 2 is
    // the second red one, the last of three.
    EXPECT_EQ(clip->marks[0].frame, 1);
    EXPECT_EQ(clip->marks[1].name, "end");
    EXPECT_EQ(clip->marks[1].frame, 2);
}

TEST_F(Atlas, HeadlessLoadingDecodesNoPixels) {
    std::string error;
    auto atlas = loadAtlas("sprites/test.json", error);
    ASSERT_TRUE(atlas) << error;
    // The picture's size is known without its pixels: the test above reads 64 x 32 from an atlas
    // loaded in the same way.
    EXPECT_FALSE(atlas->picture().decoded());
}

TEST_F(Atlas, SpritesOfOneAtlasShareIt) {
    std::string error;
    // The part before # is the atlas file and the part after it is the sprite inside that file.
    auto red = world.data().assets().load<Sprite>("sprites/test.json#red", error);
    auto duo = world.data().assets().load<Sprite>("sprites/test.json#duo", error);
    auto atlas = loadAtlas("sprites/test.json", error);
    ASSERT_TRUE(red && duo && atlas) << error;
    EXPECT_FALSE(red->isPlaceholder());
    EXPECT_EQ(red->atlas(), duo->atlas());
    // Compares addresses, not contents: both sprites must point at the very object the store hands
    // out for the file, or the sheet would be held twice.
    EXPECT_EQ(red->atlas(), atlas.get());
    EXPECT_EQ(red->name(), "red");
    // Size is in world units: 32 pixels divided by 32 pixels per unit gives 1 on each axis.
    EXPECT_EQ(red->size(), (Vec2{1, 1}));
    EXPECT_EQ(red->region().pivot, (Vec2{16, 32}));
    EXPECT_EQ(red->pixelsPerUnit(), 32.0f);
}

// One broken atlas file, with the text its error has to contain.
struct BadAtlas {
    const char* name;
    std::string json;
    // False leaves bad.png unwritten, for the case whose fault is the absent picture.
    bool writeImage;
    std::vector<std::string> expected; // every part must appear in the error
};

TEST_F(Atlas, BadAtlasesAreRefusedWithTheFileAndField) {
    // A valid fragment, since 32 x 32 fits the 64 x 32 sheet. Cases that reuse it therefore fail
    // only for the fault they are named after.
    const std::string sprites = R"("sprites": {"a": {"rect": [0, 0, 32, 32], "pivot": [1, 2]}})";
    // Several cases sit just past a limit. The rect starting at x 40 with width 32 ends at 72,
    // beyond the 64 pixel sheet. Borders of 5 and 5 need 10 pixels of an 8 pixel wide sprite. A
    // mark on frame 1 is out of range in a clip of one frame, whose only index is 0.
    const std::vector<BadAtlas> cases = {
        {"bad json", "{\"image\": ", true, {"bad.json", "not valid JSON"}},
        {"missing image",
         R"({"image": "nope.png", )" + sprites + "}",
         false,
         {"bad.json", "field 'image'", "sprites/nope.png"}},
        {"no image field", "{" + sprites + "}", true, {"bad.json", "field 'image'"}},
        {"image outside",
         R"({"image": "../x.png", )" + sprites + "}",
         true,
         {"bad.json", "leaves"}},
        {"no sprites", R"({"image": "bad.png"})", true, {"bad.json", "field 'sprites'"}},
        {"rect outside sheet",
         R"({"image": "bad.png", "sprites": {"a": {"rect": [40, 0, 32, 32]}}})",
         true,
         {"bad.json", "sprite 'a'", "field 'rect'", "64x32"}},
        {"rect not numbers",
         R"({"image": "bad.png", "sprites": {"a": {"rect": [0, 0, "w", 1]}}})",
         true,
         {"sprite 'a'", "field 'rect'"}},
        {"bad pivot",
         R"({"image": "bad.png", "sprites": {"a": {"rect": [0,0,8,8], "pivot": 3}}})",
         true,
         {"sprite 'a'", "field 'pivot'"}},
        {"border too wide",
         R"({"image": "bad.png", "sprites": {"a": {"rect": [0,0,8,8], "border": [5,0,5,0]}}})",
         true,
         {"sprite 'a'", "field 'border'"}},
        {"bad pixels per unit",
         R"({"image": "bad.png", "pixels_per_unit": 0, )" + sprites + "}",
         true,
         {"bad.json", "field 'pixels_per_unit'"}},
        {"clip frame unknown",
         R"({"image": "bad.png", )" + sprites + R"(, "clips": {"c": {"frames": ["a", "b"]}}})",
         true,
         {"bad.json", "clip 'c'", "field 'frames'", "\"b\""}},
        {"clip fps zero",
         R"({"image": "bad.png", )" + sprites + R"(, "clips": {"c": {"frames": ["a"], "fps": 0}}})",
         true,
         {"clip 'c'", "field 'fps'"}},
        {"mark out of range",
         R"({"image": "bad.png", )" + sprites +
             R"(, "clips": {"c": {"frames": ["a"], "marks": [{"name": "hit", "frame": 1}]}}})",
         true,
         {"clip 'c'", "mark 'hit'", "frame 1"}},
        {"mark without name",
         R"({"image": "bad.png", )" + sprites +
             R"(, "clips": {"c": {"frames": ["a"], "marks": [{"frame": 0}]}}})",
         true,
         {"clip 'c'", "field 'marks'"}},
    };
    int index = 0;
    for (const BadAtlas& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder per case: a loaded atlas is shared while in use.
        const std::string folder = "sprites/case" + std::to_string(index++);
        if (c.writeImage) {
            // The size must stay 64 x 32, because the rect case expects exactly those numbers in
            // its message.
            writePng(data, folder + "/bad.png", 64, 32, [](int, int) { return red; });
        }
        data.write(folder + "/bad.json", c.json);
        std::string error;
        auto atlas = loadAtlas(folder + "/bad.json", error);
        // A soft check, so the message parts below are still compared and the remaining cases
        // still run.
        EXPECT_FALSE(atlas);
        for (const std::string& part : c.expected) {
            // The picture's path in the message includes the case's folder, which the table can't
            // know. For the first folder the expected text becomes sprites/case0/nope.png.
            const std::string want = part == "sprites/nope.png" ? folder + "/nope.png" : part;
            EXPECT_NE(error.find(want), std::string::npos) << error << " lacks " << want;
        }
    }
}

// The file has a .png name and the JSON is well formed, so the refusal has to come from the
// picture's contents. The message must name both the atlas and the picture.
TEST_F(Atlas, ANonPngSheetIsRefused) {
    data.write("sprites/fake.png", "this is text, not a picture");
    data.write("sprites/fake.json",
               R"({"image": "fake.png", "sprites": {"a": {"rect": [0, 0, 1, 1]}}})");
    std::string error;
    EXPECT_FALSE(loadAtlas("sprites/fake.json", error));
    EXPECT_NE(error.find("sprites/fake.json"), std::string::npos) << error;
    EXPECT_NE(error.find("'sprites/fake.png' is not a PNG"), std::string::npos) << error;
}

// A sprite reference that can't be resolved, with the parts its error must name.
struct BadReference {
    const char* reference;
    std::vector<std::string> expected;
};

TEST_F(Atlas, BadSpriteReferencesGiveThePlaceholderAndNameFileAndSprite) {
    data.write("sprites/broken.json", "{ nope");
    // The three ways to fail: the atlas loads but has no such sprite, no sprite is named although
    // the atlas holds two, and the atlas itself can't be parsed.
    const std::vector<BadReference> cases = {
        {"sprites/test.json#swordsman_idle_0", {"sprites/test.json", "swordsman_idle_0"}},
        {"sprites/test.json", {"sprites/test.json", "must name a sprite"}},
        {"sprites/broken.json#a", {"sprites/broken.json", "not valid JSON"}},
    };
    for (const BadReference& c : cases) {
        SCOPED_TRACE(c.reference);
        // Created inside the loop so that the count of one line below covers this case alone.
        LogWatch log;
        std::string error;
        auto sprite = world.data().assets().load<Sprite>(c.reference, error);
        // Even a failed load must give an object here, so code that draws sprites gets something
        // to draw. The error text is filled in all the same.
        ASSERT_TRUE(sprite);
        EXPECT_TRUE(sprite->isPlaceholder());
        EXPECT_EQ(sprite->size(), (Vec2{1, 1}));
        for (const std::string& part : c.expected) {
            EXPECT_NE(error.find(part), std::string::npos) << error << " lacks " << part;
        }
        // Stops the test if the count is wrong, since the next line indexes the first entry.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find(c.reference), std::string::npos);
    }
}

TEST_F(Atlas, ASingleSpriteAtlasNeedsNoName) {
    writePng(data, "sprites/one.png", 8, 8, [](int, int) { return blue; });
    data.write("sprites/one.json",
               R"({"image": "one.png", "sprites": {"only": {"rect": [0,0,8,8]}}})");
    std::string error;
    // Without a # part the reference is accepted only because the atlas has a single sprite. The
    // same form is an error for test.json, which has two.
    auto sprite = world.data().assets().load<Sprite>("sprites/one.json", error);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->name(), "only");
    // Half of the 8 x 8 rect on each axis.
    EXPECT_EQ(sprite->region().pivot, (Vec2{4, 4})); // no pivot: the centre
    EXPECT_EQ(sprite->pixelsPerUnit(), 96.0f);       // no pixels_per_unit: the default
}

TEST_F(Atlas, SpriteRendererFieldsLoadFromAScene) {
    data.write("s.json", R"({"objects": [{"name": "Hero", "components": [{"type": "SpriteRenderer",
        "sprite": "sprites/test.json#duo", "color": [1, 0.5, 0.25], "sortingLayer": "Foreground",
        "order": 7, "flipX": true, "flipY": true, "tiled": true, "size": [3, 2]}]}]})");
    ASSERT_TRUE(loadScene(world, "s.json"));
    auto* r = world.find("Hero")->getComponent<SpriteRenderer>();
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(r->sprite());
    EXPECT_EQ(r->sprite()->name(), "duo");
    // The scene gives three numbers, so alpha is filled in as 1.
    EXPECT_EQ(r->color(), (Color{1, 0.5f, 0.25f, 1}));
    EXPECT_EQ(r->sortingLayer().name(), "Foreground");
    EXPECT_EQ(r->order(), 7);
    EXPECT_TRUE(r->flipX());
    EXPECT_TRUE(r->flipY());
    EXPECT_TRUE(r->tiled());
    EXPECT_EQ(r->size(), (Vec2{3, 2}));
    // Alpha is part of the colour, not a separate value, so both getters must show the change.
    r->setAlpha(0.25f);
    EXPECT_EQ(r->color().a, 0.25f);
    EXPECT_EQ(r->alpha(), 0.25f);
}

// A scene change forgets the sheets only the old scene drew and keeps those a survivor still
// draws.
TEST_F(Atlas, ASceneChangeForgetsTheSheetsOnlyTheOldSceneUsed) {
    // A second copy of the atlas in another folder gives each object its own sheet, so one can be
    // dropped while the other stays.
    writeTestAtlas(data, "other");
    data.write("a.json", R"({"objects": [
        {"name": "Gone", "components": [{"type": "SpriteRenderer", "sprite": "sprites/test.json#duo"}]},
        {"name": "Stays", "components": [{"type": "SpriteRenderer", "sprite": "other/test.json#red"}]}]})");
    data.write("b.json", R"({"objects": []})");
    AssetStore& store = world.data().assets();
    ASSERT_TRUE(loadScene(world, "a.json"));
    // Has to come before the next scene is loaded, because that load is what removes the objects
    // not marked.
    world.markSurvivor(*world.find("Stays"));
    // Weak pointers watch the sheets without keeping them alive. A shared pointer held here would
    // itself stop the old sheet from being forgotten.
    std::weak_ptr<const SpriteAtlas> gone =
        world.find("Gone")->getComponent<SpriteRenderer>()->sprite()->sharedAtlas();
    std::weak_ptr<const SpriteAtlas> kept =
        world.find("Stays")->getComponent<SpriteRenderer>()->sprite()->sharedAtlas();
    ASSERT_TRUE(loadScene(world, "b.json"));
    EXPECT_TRUE(gone.expired()) << "the old scene's sheet is forgotten";
    EXPECT_FALSE(kept.expired()) << "a survivor's sheet stays";
    std::string error;
    // One read for each of the two sheets. The count rises only when a file is really read, which
    // is how the checks below tell a cache hit from a new load.
    EXPECT_EQ(store.loads<SpriteAtlas>(), 2u);
    ASSERT_TRUE(store.load<SpriteAtlas>("other/test.json", error)) << error;
    EXPECT_EQ(store.loads<SpriteAtlas>(), 2u) << "the survivor's sheet came from the cache";
    ASSERT_TRUE(store.load<SpriteAtlas>("sprites/test.json", error)) << error;
    EXPECT_EQ(store.loads<SpriteAtlas>(), 3u) << "the forgotten sheet is read again";
}

TEST_F(Atlas, BadSpriteRendererFieldsNameTheField) {
    // These are faults in the scene text itself, and they fail the whole load, unlike a well
    // formed sprite reference to an absent file. The order must be a whole number, and a colour
    // can be refused even with three numbers in it.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"("sortingLayer": "Sky")", "field 'sortingLayer': unknown sorting layer \"Sky\""},
        {R"("color": [1, 2, 0])", "field 'color': expected [r, g, b]"},
        {R"("color": "red")", "field 'color'"},
        {R"("sprite": 5)", "field 'sprite': expected a sprite reference"},
        {R"("order": 1.5)", "field 'order'"},
    };
    for (const auto& [field, expected] : cases) {
        SCOPED_TRACE(field);
        data.write("bad.json", R"({"objects": [{"name": "Thing", "components": [{"type":
            "SpriteRenderer", )" + field +
                                   "}]}]}");
        // A new world for each case, so nothing from an earlier failed load can affect the result.
        World fresh(data.root());
        std::string error;
        EXPECT_FALSE(fresh.loadSceneFile("bad.json", error));
        // The message has to lead from the file through the object and the component to the field,
        // so that whoever edits the scene can find the fault.
        EXPECT_NE(error.find("bad.json: object 'Thing': component 'SpriteRenderer': " + expected),
                  std::string::npos)
            << error;
    }
}

TEST_F(Atlas, AMissingAtlasFileShowsThePlaceholderAndTheSceneGoesOn) {
    // Must exist before the scene is loaded, or the message would be missed.
    LogWatch log;
    data.write("s.json", R"({"objects": [
        {"name": "A", "components": [{"type": "SpriteRenderer", "sprite": "sprites/gone.json#x"}]},
        {"name": "B", "components": [{"type": "SpriteRenderer", "sprite": "sprites/gone.json#x"}]}]})");
    ASSERT_TRUE(loadScene(world, "s.json"));
    for (const char* name : {"A", "B"}) {
        auto* r = world.find(name)->getComponent<SpriteRenderer>();
        ASSERT_TRUE(r->sprite());
        EXPECT_TRUE(r->sprite()->isPlaceholder());
    }
    // Two objects use the same bad reference, but the log may mention the file only once, so that
    // a scene full of them doesn't flood it.
    EXPECT_EQ(log.countContaining("sprites/gone.json"), 1u);
}

} // namespace
} // namespace bb::test
