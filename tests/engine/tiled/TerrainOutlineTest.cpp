/*
 * Draws small tile maps as text and checks the outline loops and ledge runs computed from them.
 * The grid helper turns rows of characters into cells, and signedArea reduces a loop to one
 * number, positive when counter-clockwise with y pointing up. Comparing areas leaves the starting
 * corner of a loop open.
 */
#include "engine/tiled/TerrainOutline.h"

#include <gtest/gtest.h>
#include <string>

namespace bb {
namespace {

// Needs at least one row, because the width is read from the front row; the rows must be equally
// long for the flat cell list to line up.
TileGrid grid(std::vector<std::string> rows) {
    TileGrid g;
    g.height = static_cast<int>(rows.size());
    g.width = static_cast<int>(rows.front().size());
    for (const auto& r : rows) {
        for (char c : r) {
            g.cells.push_back(c == '#');
        }
    }
    return g;
}

double signedArea(const std::vector<Vec2>& loop) {
    double area = 0;
    for (std::size_t i = 0; i < loop.size(); ++i) {
        const Vec2 a = loop[i];
        // The modulo joins the last corner back to the first, closing the loop.
        const Vec2 b = loop[(i + 1) % loop.size()];
        area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return area / 2;
}

TEST(TerrainOutline, ALongFloorIsOneRectangleWhateverItsLength) {
    const auto loops = solidOutlines(grid({"........", "########", "########"}));
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_EQ(loops[0].size(), 4u) << "seams between tiles leave no corners";
    EXPECT_DOUBLE_EQ(signedArea(loops[0]), 16.0) << "counter-clockwise, 8 x 2 tiles";
}

TEST(TerrainOutline, ShapesKeepTheirCornersAndRegionsStayApart) {
    struct Case {
        std::vector<std::string> rows;
        std::size_t loops;
        std::vector<double> areas; // signed: holes are clockwise
    };
    const Case cases[] = {
        {{"#..", "##.", "###"}, 1, {6}},     // staircase
        {{"###", "#.#", "###"}, 2, {9, -1}}, // ring with a hole
        {{"#.", ".#"}, 2, {1, 1}},           // touching at a corner only
        {{"##..##", "######"}, 1, {10}},     // floor with a notch
    };
    for (const auto& c : cases) {
        auto loops = solidOutlines(grid(c.rows));
        ASSERT_EQ(loops.size(), c.loops) << c.rows.front();
        std::vector<double> areas;
        for (const auto& l : loops) {
            areas.push_back(signedArea(l));
        }
        // Sorted descending on both sides, so the order in which loops come back does not matter.
        std::sort(areas.rbegin(), areas.rend());
        std::vector<double> expected = c.areas;
        std::sort(expected.rbegin(), expected.rend());
        EXPECT_EQ(areas, expected) << c.rows.front();
    }
    EXPECT_TRUE(solidOutlines(grid({"...", "..."})).empty());
}

TEST(TerrainOutline, LedgeTopsRunRightToLeftOnTheTopEdge) {
    const auto runs = ledgeTops(grid({".###..#", "......."}));
    ASSERT_EQ(runs.size(), 2u);
    // The first text row is the top: in a grid 2 high its upper edge is y = 2.
    EXPECT_EQ(runs[0], (std::vector<Vec2>{{4, 2}, {1, 2}}));
    EXPECT_EQ(runs[1], (std::vector<Vec2>{{7, 2}, {6, 2}}));
}

} // namespace
} // namespace bb
