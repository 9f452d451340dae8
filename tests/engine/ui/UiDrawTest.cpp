/*
 * Checks how interface graphics are cut into pieces and in what order they are painted. The first
 * tests call the geometry functions directly with numbers. The others build a scene of two
 * canvases, let the UI draw into a painter that writes each call as a line of text, and compare
 * those lines. Their indices rest on the paint order of the scene in UiDraw, so adding or moving a
 * widget there shifts the expected positions.
 */
#include "UiFixture.h"
#include "engine/render/Sprite.h"
#include "engine/ui/UiPainter.h"
#include "tests/engine/render/RenderFixtures.h"

#include <sstream>

namespace bb::test {
namespace {

/// Writes every call as a line: "fill x y w h | r g b a", "sprite NAME part... -> box | rgba",
/// "text 'T' size S at x y anchor ax ay | rgba".
class RecordingPainter : public UiPainter {
  public:
    // Kept in the order of the calls, which is the paint order, back to front.
    std::vector<std::string> calls;

    void fillRect(const UiBox& b, const Color& c) override {
        calls.push_back("fill " + box(b) + " | " + rgba(c));
    }
    void drawSprite(const Sprite& s, const UiSpritePart& p, const UiBox& dst,
                    const Color& c) override {
        std::ostringstream o;
        // A placeholder is written as that word instead of its name, so a sprite that could not be
        // found is recognisable in the line.
        o << "sprite " << (s.isPlaceholder() ? "placeholder" : s.name()) << " " << p.x << " " << p.y
          << " " << p.w << " " << p.h << " -> " << box(dst) << " | " << rgba(c);
        calls.push_back(o.str());
    }
    void drawText(std::string_view text, Vec2 at, const TextStyle& style, Vec2 anchor) override {
        std::ostringstream o;
        // The word bold appears just for bold styles, and the wrap width stands between the anchor
        // and the colour. Numbers use the stream's default six significant digits, so 1720/3 reads
        // 573.333.
        o << "text '" << text << "' size " << style.size << (style.bold ? " bold" : "") << " at "
          << at.x << " " << at.y << " anchor " << anchor.x << " " << anchor.y << " wrap "
          << style.wrapWidth << " | " << rgba(style.color);
        calls.push_back(o.str());
    }

  private:
    static std::string box(const UiBox& b) {
        std::ostringstream o;
        o << b.x << " " << b.y << " " << b.w << " " << b.h;
        return o.str();
    }
    static std::string rgba(const Color& c) {
        std::ostringstream o;
        o << c.r << " " << c.g << " " << c.b << " " << c.a;
        return o.str();
    }
};

TEST(UiSpritePieces, NineSliceKeepsCornersAndFillCutsFromTheLeft) {
    // Left, top, right and bottom: in a 32 x 32 sprite the first corner is 4 x 5 at the origin and
    // the last is 6 x 7 at (32 - 6, 32 - 7) = (26, 25).
    const std::optional<std::array<int, 4>> border = std::array<int, 4>{4, 5, 6, 7};
    struct Case {
        const char* what;
        bool sliced;
        UiBox dst;
        Vec2 scale;
        float fill;
        std::size_t count;
        UiSpritePiece first, last;
        float height = 32; // of the sprite
    };
    // When borders do not fit they shrink: a box 5 wide with borders 4 + 6 halves them to 2 and 3,
    // the middle vanishes and 4 pieces remain. A sprite 12 high with borders 5 + 7 has no middle
    // row, so its two rows share the 50 in the ratio 5 to 7, giving 6 pieces. Half of a sliced box
    // 100 wide ends at 50: the left 4 stay, the middle shows 46 of its 90 and takes 22 * 46/90 of
    // the sprite, and the right column is dropped.
    const Case cases[] = {
        {"plain",
         false,
         {10, 20, 100, 50},
         {1, 1},
         1,
         1,
         {{0, 0, 32, 32}, {10, 20, 100, 50}},
         {{0, 0, 32, 32}, {10, 20, 100, 50}}},
        {"nine pieces",
         true,
         {0, 0, 100, 50},
         {1, 1},
         1,
         9,
         {{0, 0, 4, 5}, {0, 0, 4, 5}},
         {{26, 25, 6, 7}, {94, 43, 6, 7}}},
        {"borders scale with the screen",
         true,
         {0, 0, 100, 50},
         {2, 2},
         1,
         9,
         {{0, 0, 4, 5}, {0, 0, 8, 10}},
         {{26, 25, 6, 7}, {88, 36, 12, 14}}},
        {"too small: borders shrink together",
         true,
         {0, 0, 5, 6},
         {1, 1},
         1,
         4,
         {{0, 0, 4, 5}, {0, 0, 2, 2.5f}},
         {{26, 25, 6, 7}, {2, 2.5f, 3, 3.5f}}},
        {"borders that fill the side share it",
         true,
         {0, 0, 100, 50},
         {0.5f, 0.5f},
         1,
         6,
         {{0, 0, 4, 5}, {0, 0, 2, 50 * 5 / 12.0f}},
         {{26, 5, 6, 7}, {97, 50 * 5 / 12.0f, 3, 50 * 7 / 12.0f}},
         12},
        {"half filled, plain",
         false,
         {0, 0, 100, 50},
         {1, 1},
         0.5f,
         1,
         {{0, 0, 16, 32}, {0, 0, 50, 50}},
         {{0, 0, 16, 32}, {0, 0, 50, 50}}},
        {"half filled, sliced: the right column goes",
         true,
         {0, 0, 100, 50},
         {1, 1},
         0.5f,
         6,
         {{0, 0, 4, 5}, {0, 0, 4, 5}},
         {{4, 25, 22 * 46.0f / 90, 7}, {4, 43, 46, 7}}},
        {"empty", true, {0, 0, 100, 50}, {1, 1}, 0, 0, {}, {}},
    };
    for (const Case& c : cases) {
        const auto pieces =
            uiSpritePieces(32, c.height, c.sliced ? border : std::nullopt, c.dst, c.scale, c.fill);
        ASSERT_EQ(pieces.size(), c.count) << c.what;
        // An empty result has no front or back to compare.
        if (c.count == 0) {
            continue;
        }
        // The two ends pin down opposite corners, and the count checked above covers how many lie
        // between. With a single piece both pairs look at the same one.
        for (const auto& [got, want] :
             {std::pair{pieces.front(), c.first}, {pieces.back(), c.last}}) {
            EXPECT_NEAR(got.part.x, want.part.x, 1e-3) << c.what;
            EXPECT_NEAR(got.part.y, want.part.y, 1e-3) << c.what;
            EXPECT_NEAR(got.part.w, want.part.w, 1e-3) << c.what;
            EXPECT_NEAR(got.part.h, want.part.h, 1e-3) << c.what;
            EXPECT_NEAR(got.dst.x, want.dst.x, 1e-3) << c.what;
            EXPECT_NEAR(got.dst.y, want.dst.y, 1e-3) << c.what;
            EXPECT_NEAR(got.dst.w, want.dst.w, 1e-3) << c.what;
            EXPECT_NEAR(got.dst.h, want.dst.h, 1e-3) << c.what;
        }
    }
}

// The aspect is width over height. A box of 100 x 300 with aspect 2 keeps its width, gets the
// height 100/2 = 50 and moves down by (300 - 50)/2 = 125, from 20 to 145.
TEST(UiSpritePieces, PreservedAspectFitsInsideAndCentres) {
    struct Case {
        UiBox box;
        float aspect;
        UiBox expected;
    };
    const Case cases[] = {
        {{0, 0, 200, 100}, 1, {50, 0, 100, 100}},    // wide box: bars left and right
        {{10, 20, 100, 300}, 2, {10, 145, 100, 50}}, // tall box: bars above and below
        {{0, 0, 100, 50}, 2, {0, 0, 100, 50}},       // same shape
    };
    for (const Case& c : cases) {
        EXPECT_EQ(uiFitAspect(c.box, c.aspect), c.expected);
    }
}

/// A back canvas with a half-transparent group holding a sliced picture, a label and a
/// button, and a front canvas with a half-filled plain box.
class UiDraw : public UiTest {
  protected:
    void SetUp() override {
        // The atlas is written first because the scene refers to its sprites duo and red.
        writeTestAtlas(data);
        // Front is listed before Back on purpose of the order test: its sortOrder of 1 must put it
        // on top, whatever its place in the file. The button's disabled sprite names an atlas that
        // is not in the scene's data, which leads to the placeholder.
        scene(R"({"objects": [
          {"name": "Front", "components": [{"type": "Canvas", "sortOrder": 1}], "children": [
            {"name": "Bar", "components": [{"type": "UiRect", "sizeDelta": [200, 20]},
                {"type": "Image", "color": [1, 0, 0], "fillAmount": 0.5}]}]},
          {"name": "Back", "components": [{"type": "Canvas"}], "children": [
            {"name": "Group", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                {"type": "CanvasGroup", "alpha": 0.5}], "children": [
              {"name": "Panel", "components": [{"type": "UiRect", "anchorMin": [0, 1], "anchorMax": [0, 1],
                  "pivot": [0, 1], "sizeDelta": [100, 50]},
                  {"type": "Image", "sprite": "sprites/test.json#duo"}]},
              {"name": "Label", "components": [{"type": "UiRect", "anchorMin": [0, 1], "anchorMax": [0, 1],
                  "pivot": [0, 1], "sizeDelta": [300, 60]},
                  {"type": "Text", "text": "Hello", "fontSize": 40, "alignment": "topLeft", "bold": true,
                   "color": [0, 0, 1, 1]}]},
              {"name": "Go", "components": [{"type": "UiRect", "anchoredPosition": [0, -300], "sizeDelta": [100, 100]},
                  {"type": "Image", "sprite": "sprites/test.json#duo", "sliced": false},
                  {"type": "Button", "transition": "spriteSwap", "pressedSprite": "sprites/test.json#red",
                   "disabledSprite": "sprites/missing.json#gone"}]}]}]}]})");
    }
    std::vector<std::string> draw() {
        // A new painter per call, so the returned lines describe one drawing and indices start at
        // 0 again.
        RecordingPainter p;
        ui().drawCanvases(p);
        return p.calls;
    }
};

TEST_F(UiDraw, CanvasesDrawBackToFrontWithGroupAlphaAndScreenScale) {
    const auto calls = draw();
    // Nine slices of Panel, then Label, the picture of Go and the front canvas's Bar.
    ASSERT_EQ(calls.size(), 9u + 1 + 1 + 1);
    EXPECT_EQ(calls[0], "sprite duo 0 0 4 5 -> 0 0 4 5 | 1 1 1 0.5");
    EXPECT_EQ(calls[8], "sprite duo 26 25 6 7 -> 94 43 6 7 | 1 1 1 0.5");
    EXPECT_EQ(calls[9], "text 'Hello' size 40 bold at 0 0 anchor 0 0 wrap 300 | 0 0 1 0.5");
    // Go is centred at (960, 840) on a 1920 x 1080 screen: its anchored y of -300 moves it down,
    // since anchored positions count upwards while painted ones count downwards.
    EXPECT_EQ(calls[10], "sprite duo 0 0 32 32 -> 910 790 100 100 | 1 1 1 0.5");
    // Bar is 200 wide around x = 960, so it starts at 860, and a fill of 0.5 leaves 100 of its
    // width. It lies outside the group and keeps full alpha.
    EXPECT_EQ(calls[11], "fill 860 530 100 20 | 1 0 0 1") << "the front canvas last";

    // The scale becomes 1280/1920 = 2/3. The font size 40 * 2/3 = 26.67 is rounded to 27, while
    // boxes keep their fractions: 860 * 2/3 = 573.333.
    ui().setScreenSize({1280, 720});
    const auto small = draw();
    ASSERT_EQ(small.size(), calls.size());
    EXPECT_EQ(small[9].substr(0, 23), "text 'Hello' size 27 bo");
    EXPECT_EQ(small[11].substr(0, 24), "fill 573.333 353.333 66.");
}

TEST_F(UiDraw, ButtonStatesSwapSpritesAndAMissingOneShowsThePlaceholder) {
    const Vec2 go = centre("Go");
    down(0, go);
    frame();
    EXPECT_EQ(draw()[10], "sprite red 0 0 32 32 -> 910 790 100 100 | 1 1 1 0.5");
    up(0, go);
    frame();
    get<Button>("Go").setInteractable(false);
    EXPECT_EQ(draw()[10], "sprite placeholder 0 0 0 0 -> 910 790 100 100 | 1 1 1 0.5");
    get<Button>("Go").setInteractable(true);
    EXPECT_EQ(draw()[10], "sprite duo 0 0 32 32 -> 910 790 100 100 | 1 1 1 0.5");
    get<Button>("Go").setTransition(UiTransition::ColorTint);
    get<Button>("Go").setInteractable(false);
    // With a colour tint the button's own sprite returns. The alpha is the tint's 0.5 times the
    // group's 0.5, which gives 0.25.
    EXPECT_EQ(draw()[10], "sprite duo 0 0 32 32 -> 910 790 100 100 | 0.78 0.78 0.78 0.25");
}

// Three ways to vanish: an inactive canvas, a disabled component and a colour with alpha 0. That
// leaves the picture of Go as the single call, until the group's alpha of 0 removes it too.
TEST_F(UiDraw, NothingIsDrawnForHiddenDisabledOrTransparentGraphics) {
    object("Front").setActive(false);
    get<Text>("Label").setEnabled(false);
    get<Image>("Panel").setColor({1, 1, 1, 0});
    const auto calls = draw();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].substr(0, 10), "sprite duo");
    get<CanvasGroup>("Group").setAlpha(0);
    EXPECT_TRUE(draw().empty());
}

} // namespace
} // namespace bb::test
