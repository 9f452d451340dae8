/*
 * Checks the camera's conversion between world units and screen pixels, and the draw list that
 * decides which renderers are drawn and in what order. The camera test compares both directions
 * against worked positions on several screen sizes. The remaining tests fill a world with sprites
 * or a tile layer, build a list for a given view, and read back the names or positions that
 * survived. Sprites are culled by their bounds after scale, rotation and the optional position
 * hook have been applied.
 */
#include "engine/render/Camera.h"

#include "engine/render/DrawList.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TileLayerRenderer.h"
#include "tests/engine/render/RenderFixtures.h"

#include <gtest/gtest.h>

namespace bb::test {
namespace {

// One point given in both systems: world units with y upwards, and pixels with y downwards from
// the top left corner.
struct ScreenCase {
    float width, height;
    Vec2 world;
    Vec2 screen;
};

TEST(CameraView, ConvertsBetweenWorldAndScreenFillingTheHeight) {
    // Camera at (10, 2) with size 5.5: 11 units tall on every screen.
    const float hw169 = 5.5f * 16 / 9;
    // The scale is screen height divided by 11 units. At 1080 that is about 98.2 pixels per unit,
    // so (11, 3), one unit right of and above the camera, lands at about (1058.2, 441.8).
    const std::vector<ScreenCase> cases = {
        {1920, 1080, {10, 2}, {960, 540}},
        {1920, 1080, {10 - hw169, 2 + 5.5f}, {0, 0}},
        {1920, 1080, {10 + hw169, 2 - 5.5f}, {1920, 1080}},
        {1920, 1080, {11, 3}, {960 + 1080 / 11.0f, 540 - 1080 / 11.0f}},
        {1280, 720, {10, 2}, {640, 360}},
        {1280, 720, {10 - hw169, 2 + 5.5f}, {0, 0}},
        {1280, 720, {11, 3}, {640 + 720 / 11.0f, 360 - 720 / 11.0f}},
        // A 4:3 screen shows less width, never less height.
        {1024, 768, {10 - 5.5f * 4 / 3, 2 - 5.5f}, {0, 768}},
    };
    TestData data;
    useRenderComponents();
    World world(data.root());
    GameObject& o = world.createObject("Camera");
    o.transform().setLocalPosition({10, 2, -10});
    auto* camera = o.addComponent<Camera>();
    // Nothing has set the size, so this pins the default that the expected values above rest on.
    EXPECT_EQ(camera->size(), 5.5f);
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        camera->setScreenSize({c.width, c.height});
        const Vec2 s = camera->worldToScreen(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 0.01f);
        EXPECT_NEAR(s.y, c.screen.y, 0.01f);
        // Starts from the table's pixel position, not from the result above, so an error shared by
        // both directions can't cancel itself out.
        const Vec2 back = camera->screenToWorld(c.screen);
        EXPECT_NEAR(back.x, c.world.x, 1e-4f);
        EXPECT_NEAR(back.y, c.world.y, 1e-4f);
        const Rect r = camera->visibleRect();
        EXPECT_NEAR(r.maxY - r.minY, 11.0f, 1e-4f);
        // Width follows the aspect ratio: about 19.56 units at 16:9 and 14.67 at 4:3.
        EXPECT_NEAR(r.maxX - r.minX, 11.0f * c.width / c.height, 1e-4f);
    }
    EXPECT_EQ(Camera::main(world), camera);
    o.setActive(false);
    // An inactive camera doesn't count as the main one, so callers must expect null.
    EXPECT_EQ(Camera::main(world), nullptr);
}

// A world whose sprites all share one 1 x 1 unit picture with a centred pivot, so expected bounds
// are easy to work out by hand.
class Culling : public ::testing::Test {
  protected:
    void SetUp() override {
        useRenderComponents();
        writeTestAtlas(data);
        std::string error;
        duo = world.data().assets().load<Sprite>("sprites/test.json#duo", error);
        // A failed load would give a placeholder that is not null and is also 1 x 1, so testing
        // the pointer alone would hide the failure.
        ASSERT_TRUE(duo && !duo->isPlaceholder()) << error;
    }
    SpriteRenderer& add(const std::string& name, Vec3 position, Vec3 scale = {1, 1, 1},
                        float rotation = 0) {
        GameObject& o = world.createObject(name);
        o.transform().setLocalPosition(position);
        o.transform().setLocalScale(scale);
        o.transform().setLocalRotation(rotation);
        auto* r = o.addComponent<SpriteRenderer>();
        r->setSprite(duo);
        return *r;
    }
    // Names come back in draw order, which the sorting test relies on. Null means no position
    // hook, so objects count where their transforms put them.
    std::vector<std::string> drawn(const View& view) {
        DrawList list;
        list.build(world, view, 0, nullptr);
        std::vector<std::string> names;
        for (const DrawItem& item : list.items()) {
            names.push_back(item.renderer->gameObject().name());
        }
        return names;
    }
    TestData data;
    World world{data.root()};
    Asset<Sprite> duo;
};

TEST_F(Culling, OnlySpritesTouchingTheViewAreDrawn) {
    const View view{{0, 0}, 5.5f, 1920, 1080};
    const float edge = view.halfWidth(); // the duo sprite is 1 x 1 unit, centred
    // The sprite reaches 0.5 to each side of its centre. At 0.49 past the edge it overlaps the
    // view by 0.01, and at 0.51 it misses by the same amount.
    add("inside right", {edge + 0.49f, 0, 0});
    add("outside right", {edge + 0.51f, 0, 0});
    add("outside left", {-edge - 0.51f, 0, 0});
    add("inside top", {0, 5.5f + 0.49f, 0});
    add("outside top", {0, 5.5f + 0.51f, 0});
    add("outside bottom", {0, -5.5f - 0.51f, 0});
    // Wide enough to reach in when lying down, not when turned upright.
    add("long bar lying", {edge + 1.5f, 0, 0}, {4, 0.2f, 1});
    // Both bars are centred 1.5 outside. Lying, the bar reaches 2 to the side and so 0.5 into the
    // view; turned by 90 degrees it reaches only 0.1.
    add("long bar upright", {edge + 1.5f, 3, 0}, {4, 0.2f, 1}, 90);
    // A negative scale mirrors the sprite but must not turn its bounds inside out: half of 4 is 2,
    // which covers the gap of 1.9.
    add("scaled up", {edge + 1.9f, -3, 0}, {-4, 4, 1});
    // Tiling lifts the horizontal test only: this one is drawn from x 500, while the one below, at
    // height 8, is still dropped.
    auto& tiled = add("tiled far away", {500, 0, 0});
    tiled.setTiled(true);
    auto& tiledHigh = add("tiled above", {500, 8, 0});
    tiledHigh.setTiled(true);
    add("hidden", {0, 0, 0}).gameObject().setActive(false);
    // Inside the view but fully see-through, so it is left out of the list like the inactive
    // object.
    add("transparent", {0, 0, 0}).setAlpha(0);

    auto names = drawn(view);
    // Sorted by name because only membership matters here, not draw order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"inside right", "inside top", "long bar lying",
                                               "scaled up", "tiled far away"}));
}

TEST_F(Culling, TileLayersCullToTheVisibleCells) {
    GameObject& o = world.createObject("Terrain");
    o.transform().setLocalPosition({-50, 3, 0});
    auto* layer = o.addComponent<TileLayerRenderer>();
    std::string error;
    ASSERT_TRUE(layer->setGrid(200, 10, std::vector<std::uint32_t>(2000, 1), error)) << error;
    // Grid spans x -50..150, y -7..3; the view x -9.78..9.78, y -5.5..5.5.
    const View view{{0, 0}, 5.5f, 1920, 1080};
    const auto cells = layer->visibleCells(o.transform().position().xy(), view.visible());
    // The view starts 40.22 cells from the grid's left edge and ends at 59.78, and its bottom is
    // 8.5 rows down. Starts round down and ends round up, so col1 and row1 are one past the last
    // cell touched. The view's top lies above the grid, so row0 stays at 0.
    EXPECT_EQ(cells.col0, 40);
    EXPECT_EQ(cells.col1, 60);
    EXPECT_EQ(cells.row0, 0);
    EXPECT_EQ(cells.row1, 9);
    EXPECT_EQ(drawn(view), (std::vector<std::string>{"Terrain"}));
    // This view begins near x 390, far beyond the grid's right end at 150, so the whole layer is
    // dropped.
    EXPECT_TRUE(drawn(View{{400, 0}, 5.5f, 1920, 1080}).empty());
    // The tile count must match the grid exactly: 3 x 3 needs 9 and only 8 are given.
    EXPECT_FALSE(layer->setGrid(3, 3, std::vector<std::uint32_t>(8, 1), error));
    EXPECT_NE(error.find("8 tiles do not fill a 3x3 grid"), std::string::npos) << error;
}

struct SortCase {
    const char* name;
    const char* layer;
    int order;
    float z;
};

TEST_F(Culling, SortsByLayerThenOrderThenFarthestFirst) {
    // The values pull against each other: the UI sprite has the lowest order yet comes last, and
    // the background one has the highest yet comes first. Equal layer and order fall back to z,
    // larger first, so 3 is drawn before -1. The two sprites equal in everything must keep the
    // order they were created in.
    const std::vector<SortCase> cases = {
        {"ui", "UI", -5, 0},
        {"front near", "Foreground", 0, -1},
        {"default 2", "Default", 2, 0},
        {"front far", "Foreground", 0, 3},
        {"sky", "Background", 10, 0},
        {"default 1 first", "Default", 1, 0},
        {"default 1 second", "Default", 1, 0},
        {"default -1", "Default", -1, 50},
    };
    for (const SortCase& c : cases) {
        auto& r = add(c.name, {0, 0, c.z});
        r.setSortingLayer({SortingLayer::find(c.layer)});
        r.setOrder(c.order);
    }
    EXPECT_EQ(drawn(View{}),
              (std::vector<std::string>{"sky", "default -1", "default 1 first", "default 1 second",
                                        "default 2", "front far", "front near", "ui"}));
}

TEST_F(Culling, UsesThePositionHook) {
    add("moved in", {100, 0, 0});
    add("moved out", {0, 0, 0});
    // Swaps the two objects' places, so the result is right only if culling uses the hook's
    // position and not the transform. It also checks that the alpha given to build arrives
    // unchanged.
    const PositionHook hook = [](GameObject& o, float alpha) {
        EXPECT_EQ(alpha, 0.25f);
        return o.name() == "moved in" ? Vec3{0, 0, 0} : Vec3{100, 0, 0};
    };
    DrawList list;
    list.build(world, View{}, 0.25f, hook);
    ASSERT_EQ(list.items().size(), 1u);
    EXPECT_EQ(list.items()[0].renderer->gameObject().name(), "moved in");
    EXPECT_EQ(list.items()[0].position, (Vec2{0, 0}));
    // Counts the culled sprite as well, so it can be compared with the number of items kept.
    EXPECT_EQ(list.considered(), 2u);
}

} // namespace
} // namespace bb::test
