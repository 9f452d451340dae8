/*
 * Checks tile sets on the way from JSON text to the picture rectangle and orientation a layer
 * draws with. The fixture writes a small picture, and its loader stores JSON beside it and reads
 * that back through a world's assets, giving either a tile set or an error text. The gid tests
 * need no files: they decode raw numbers and compare the orientation with the order in which Tiled
 * applies its flips. The last test joins both halves, with a layer resolving raw ids against two
 * id ranges.
 */
#include "engine/render/TileSet.h"

#include "engine/render/TileLayerRenderer.h"
#include "tests/engine/render/RenderFixtures.h"

#include <gtest/gtest.h>

namespace bb::test {
namespace {

class TileSets : public ::testing::Test {
  protected:
    void SetUp() override {
        useRenderComponents();
        // 3 columns x 2 rows of 8 px tiles, 1 px margin and 2 px spacing: 1+8+2+8+2+8+1 = 30.
        writePng(data, "levels/tilesets/t.png", 30, 20, [](int, int) { return red; });
    }
    // Overwrites the same file on each call and reads it through a new World, so the result comes
    // from the JSON just given. That World ends with the call; the returned shared_ptr keeps the
    // tile set alive after it.
    std::shared_ptr<const TileSet> load(const std::string& json, std::string& error) {
        data.write("levels/tilesets/t.tsj", json);
        World fresh(data.root());
        return fresh.data().assets().load<TileSet>("levels/tilesets/t.tsj", error);
    }
    TestData data;
};

TEST_F(TileSets, ReadsTheGridAndTileProperties) {
    std::string error;
    auto set = load(R"({"type": "tileset", "name": "forest", "image": "t.png", "tilewidth": 8,
        "tileheight": 8, "tilecount": 5, "columns": 3, "margin": 1, "spacing": 2,
        "tiles": [{"id": 4, "properties": [{"name": "solid", "type": "bool", "value": true}]}]})",
                    error);
    ASSERT_TRUE(set) << error;
    EXPECT_EQ(set->name(), "forest");
    EXPECT_EQ(set->tileWidth(), 8);
    EXPECT_EQ(set->tileCount(), 5);
    EXPECT_EQ(set->columns(), 3);
    EXPECT_EQ(set->picture().name(), "levels/tilesets/t.png");
    PixelRect r;
    ASSERT_TRUE(set->tileRect(0, r));
    EXPECT_EQ(r, (PixelRect{1, 1, 8, 8}));
    // Id 4 in 3 columns is column 1, row 1, so x and y are both 1 + 1 * (8 + 2) = 11.
    ASSERT_TRUE(set->tileRect(4, r));
    EXPECT_EQ(r, (PixelRect{11, 11, 8, 8}));
    // The picture has room for a sixth tile, but tilecount is 5, so the ids end at 4.
    EXPECT_FALSE(set->tileRect(5, r));
    EXPECT_FALSE(set->tileRect(-1, r));
    ASSERT_NE(set->tileProperties(4), nullptr);
    EXPECT_EQ((*set->tileProperties(4))[0]["name"], "solid");
    EXPECT_EQ(set->tileProperties(0), nullptr);
}

TEST_F(TileSets, BadTileSetsNameTheFileAndField) {
    // Each expected text is a part of the error, not the whole. In the size case 12 tiles in 4
    // columns make 3 rows; with no margin or spacing given they need 4 * 8 = 32 by 3 * 8 = 24
    // pixels.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"[1, 2", "levels/tilesets/t.tsj: not valid JSON"},
        {R"({"tilewidth": 8, "tilecount": 1, "columns": 1})", "t.tsj: field 'image'"},
        {R"({"image": "gone.png", "tilewidth": 8, "tilecount": 1, "columns": 1})",
         "t.tsj: field 'image': no image file 'levels/tilesets/gone.png'"},
        {R"({"image": "t.png", "tilecount": 1, "columns": 1})", "field 'tilewidth' is missing"},
        {R"({"image": "t.png", "tilewidth": 0, "tilecount": 1, "columns": 1})",
         "field 'tilewidth': expected a whole number of at least 1"},
        {R"({"image": "t.png", "tilewidth": 8, "tilecount": 1, "columns": "3"})",
         "field 'columns'"},
        {R"({"image": "t.png", "tilewidth": 8, "tilecount": 12, "columns": 4})",
         "12 tiles in 4 columns need 32x24 pixels, but 'levels/tilesets/t.png' is 30x20"},
        {R"({"image": "t.png", "tilewidth": 8, "tilecount": 1, "columns": 1, "tiles": [{}]})",
         "field 'tiles'"},
    };
    for (const auto& [json, expected] : cases) {
        SCOPED_TRACE(json);
        std::string error;
        EXPECT_FALSE(load(json, error));
        EXPECT_NE(error.find(expected), std::string::npos) << error;
    }
}

TEST(TileGids, DecodeTheFlipFlagsOfTheHighBits) {
    struct Case {
        std::uint32_t raw;
        TileGid expected;
    };
    // Bit 31 is flipH, bit 30 flipV and bit 29 flipD. Bit 28 is dropped from the id as well, so
    // 0x0FFFFFFF is the largest id.
    const std::vector<Case> cases = {
        {0, {0, false, false, false}},
        {17, {17, false, false, false}},
        {0x80000000u | 5, {5, true, false, false}},
        {0x40000000u | 5, {5, false, true, false}},
        {0x20000000u | 5, {5, false, false, true}},
        {0xE0000000u | 0x0FFFFFFFu, {0x0FFFFFFFu, true, true, true}},
        {0x10000000u | 9, {9, false, false, false}}, // hexagonal turn: ignored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        const TileGid g = TileGid::decode(c.raw);
        EXPECT_EQ(g.id, c.expected.id);
        EXPECT_EQ(g.flipH, c.expected.flipH);
        EXPECT_EQ(g.flipV, c.expected.flipV);
        EXPECT_EQ(g.flipD, c.expected.flipD);
    }
}

// Where a tile's corner lands: Tiled swaps the axes first, then mirrors. Corners as (x, y) in
// {-1, 1}, y down.
std::pair<int, int> tiledCorner(const TileGid& g, int x, int y) {
    // The swap has to come first: with flipD and flipH, (1, -1) becomes (-1, 1) and then (1, 1),
    // while mirroring first would end at (-1, -1).
    if (g.flipD) {
        std::swap(x, y);
    }
    return {g.flipH ? -x : x, g.flipV ? -y : y};
}
// The same through a mirror-then-turn-clockwise blit.
std::pair<int, int> blitCorner(const TileOrientation& o, int x, int y) {
    if (o.mirrorX) {
        x = -x;
    }
    if (o.mirrorY) {
        y = -y;
    }
    // One turn takes the top right corner (1, -1) to the bottom right, (1, 1).
    for (int turn = static_cast<int>(o.clockwiseDegrees) / 90; turn > 0; --turn) {
        const int nx = -y; // a quarter clockwise with y down
        y = x;
        x = nx;
    }
    return {x, y};
}

TEST(TileGids, EveryFlipCombinationBlitsAsTiledShowsIt) {
    for (std::uint32_t flags = 0; flags < 8; ++flags) {
        // Moves the three-bit counter into bits 29 to 31, so 0 to 7 gives each flag combination
        // once, on tile id 1.
        const TileGid g = TileGid::decode((flags << 29) | 1);
        SCOPED_TRACE(flags);
        const TileOrientation o = orientationOf(g);
        for (int x : {-1, 1}) {
            for (int y : {-1, 1}) {
                EXPECT_EQ(blitCorner(o, x, y), tiledCorner(g, x, y)) << x << "," << y;
            }
        }
    }
}

TEST_F(TileSets, LayerResolvesIdsAcrossTileSets) {
    std::string error;
    auto a = load(R"({"image": "t.png", "tilewidth": 8, "tilecount": 5, "columns": 3,
                      "margin": 1, "spacing": 2})",
                  error);
    ASSERT_TRUE(a) << error;
    World world(data.root());
    auto* layer = world.createObject("Ground").addComponent<TileLayerRenderer>();
    layer->addTileSet(1, a);
    // The same set serves twice: first id 1 covers ids 1 to 5, first id 6 covers 6 to 10.
    layer->addTileSet(6, a);
    TileLayerRenderer::ResolvedTile t;
    EXPECT_FALSE(layer->resolve(0, t));
    ASSERT_TRUE(layer->resolve(5, t));
    EXPECT_EQ(t.source, (PixelRect{11, 11, 8, 8})); // last tile of the first set
    // The flip bit comes off before the lookup; then 7 - 6 = 1 is column 1, row 0.
    ASSERT_TRUE(layer->resolve(0x80000000u | 7, t));
    EXPECT_EQ(t.source, (PixelRect{11, 1, 8, 8})); // second tile of the second set
    EXPECT_TRUE(t.orientation.mirrorX);
    LogWatch log;
    EXPECT_FALSE(layer->resolve(11, t)); // beyond the second set
    EXPECT_FALSE(layer->resolve(12, t));
    EXPECT_EQ(log.countContaining("tile layer 'Ground': no tile set has tile id 11"), 1u);
    // Id 12 fails as 11 does but adds no line of its own.
    EXPECT_EQ(log.lines().size(), 1u);
}

} // namespace
} // namespace bb::test
