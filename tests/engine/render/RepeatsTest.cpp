#include "engine/render/Repeats.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace bb::test {
namespace {

struct RowCase {
    const char* name;
    double anchor; // screen x where one copy starts
    double width;  // one copy in pixels
    double screen; // screen width
};

// Background pictures at the game's scales: 22 units wide at 1080 / 11 and 720 / 11 pixels a
// unit, a 6.25-unit one, and a narrow one, with the anchor left, inside and right of the screen.
const std::vector<RowCase> rows = {
    {"sky at 1920x1080, anchor on screen", 337.41, 22 * 1080 / 11.0, 1920},
    {"sky at 1920x1080, anchor far left", -123456.789, 22 * 1080 / 11.0, 1920},
    {"sky at 1920x1080, anchor right of the screen", 2500.5, 22 * 1080 / 11.0, 1920},
    {"sky at 1280x720, anchor just left", -0.49, 22 * 720 / 11.0, 1280},
    {"sky at 1280x720, anchor on a half pixel", 640.5, 22 * 720 / 11.0, 1280},
    {"narrow layer at 1280x720", 17.3, 6.25 * 720 / 11.0, 1280},
    {"narrow layer at 2560x1440", -9876.54, 6.25 * 1440 / 11.0, 2560},
    {"a few pixels wide", 0.7, 3.3, 100},
    {"whole-pixel copies", 5, 40, 200},
};

TEST(RepeatingPicture, CopiesAbutWithNoGapAndNoOverlapAcrossTheScreen) {
    std::vector<RepeatCopy> copies;
    for (const RowCase& c : rows) {
        // Sub-pixel camera moves between frames must never open a gap either.
        for (double shift : {0.0, 0.25, 0.5, 0.75, 1.1, 7.9}) {
            SCOPED_TRACE(std::string(c.name) + ", shifted " + std::to_string(shift));
            const double anchor = c.anchor + shift;
            repeatCopies(anchor, c.width, 0, c.screen, false, copies);
            ASSERT_FALSE(copies.empty());
            EXPECT_LE(copies.front().x0, 0);
            EXPECT_GE(copies.back().x1, static_cast<int>(c.screen));
            bool onAnchor = false;
            for (std::size_t i = 0; i < copies.size(); ++i) {
                const RepeatCopy& copy = copies[i];
                EXPECT_FLOAT_EQ(copy.part, 1);
                // Every copy is its picture's width, to the pixel.
                const int w = copy.x1 - copy.x0;
                EXPECT_TRUE(w == static_cast<int>(std::floor(c.width)) ||
                            w == static_cast<int>(std::ceil(c.width)))
                    << "copy " << i << " is " << w << " pixels wide";
                if (i > 0) {
                    EXPECT_EQ(copy.x0, copies[i - 1].x1) << "between copies " << i - 1 << ", " << i;
                }
                // Whole copies are no use off the screen.
                EXPECT_LT(copy.x0, c.screen);
                EXPECT_GT(copy.x1, 0);
                // The row stays lined up on the object (one edge per copy from the anchor).
                const double k = std::round((copy.x0 - anchor) / c.width);
                EXPECT_EQ(copy.x0, std::floor(anchor + k * c.width + 0.5)) << "copy " << i;
                onAnchor = onAnchor || copy.x0 == std::floor(anchor + 0.5);
            }
            if (anchor >= 0 && anchor < c.screen) {
                EXPECT_TRUE(onAnchor) << "no copy starts at the anchor";
            }
        }
    }
}

struct StripCase {
    const char* name;
    double left, width, span;
    int copies;
    float lastPart;
};

TEST(RepeatingPicture, StripsFillTheirSpanExactlyAndCutTheLastCopy) {
    const std::vector<StripCase> cases = {
        {"water across a pit: 3 units of 1.5-unit waves at 98.18 px a unit", 811.63,
         1.5 * 1080 / 11.0, 3 * 1080 / 11.0, 2, 1},
        {"a span that ends inside a copy", 100.25, 47.3, 120, 3, static_cast<float>(25.4 / 47.3)},
        {"a span narrower than one copy", -20.6, 80, 30.2, 1, static_cast<float>(30.2 / 80)},
        {"a last sliver under half a pixel is left out", 0, 10, 30.4, 3, 1},
    };
    std::vector<RepeatCopy> copies;
    for (const StripCase& c : cases) {
        SCOPED_TRACE(c.name);
        repeatCopies(c.left, c.width, c.left, c.left + c.span, true, copies);
        ASSERT_EQ(copies.size(), static_cast<std::size_t>(c.copies));
        EXPECT_EQ(copies.front().x0, std::floor(c.left + 0.5));
        EXPECT_EQ(copies.back().x1, std::floor(c.left + c.span + 0.5));
        for (std::size_t i = 1; i < copies.size(); ++i) {
            EXPECT_EQ(copies[i].x0, copies[i - 1].x1);
            EXPECT_FLOAT_EQ(copies[i - 1].part, 1);
        }
        EXPECT_NEAR(copies.back().part, c.lastPart, 1e-5);
    }
}

TEST(RepeatingPicture, NothingIsDrawnForAnEmptyRowOrAPictureUnderAPixel) {
    std::vector<RepeatCopy> copies{{1, 2, 1}};
    repeatCopies(0, 0.5, 0, 100, false, copies);
    EXPECT_TRUE(copies.empty());
    repeatCopies(0, 10, 50, 50, true, copies);
    EXPECT_TRUE(copies.empty());
}

struct SamplingCase {
    const char* name;
    int x, y, w, h;
    float part;
    int texW, texH;
};

TEST(RepeatingPicture, SamplingStaysHalfATexelInsideThePicture) {
    const std::vector<SamplingCase> cases = {
        // The background sheets carry transparent padding right of and below the picture.
        {"a background with padding", 0, 0, 1056, 540, 1, 1058, 542},
        {"a picture inside a sheet", 32, 8, 32, 16, 1, 64, 32},
        {"the cut last copy of a strip", 32, 0, 32, 32, 0.25f, 64, 32},
    };
    for (const SamplingCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TexCoords t = insetTexCoords(c.x, c.y, c.w, c.h, c.part, c.texW, c.texH);
        // In texels: linear smoothing reads half a texel either side of a sample, so the
        // samples must keep that far from the picture's edges, and lose no more.
        const double shown = c.w * static_cast<double>(c.part);
        EXPECT_NEAR(t.u0 * c.texW, c.x + 0.5, 1e-3);
        EXPECT_NEAR(t.u1 * c.texW, c.x + shown - 0.5, 1e-3);
        EXPECT_NEAR(t.v0 * c.texH, c.y + 0.5, 1e-3);
        EXPECT_NEAR(t.v1 * c.texH, c.y + c.h - 0.5, 1e-3);
    }
    // A one-texel picture is read at its middle.
    const TexCoords one = insetTexCoords(3, 0, 1, 1, 1, 8, 8);
    EXPECT_NEAR(one.u0 * 8, 3.5, 1e-4);
    EXPECT_NEAR(one.u1 * 8, 3.5, 1e-4);
}

} // namespace
} // namespace bb::test
