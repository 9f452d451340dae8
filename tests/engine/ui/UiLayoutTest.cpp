/*
 * Checks where rectangles land on the screen and what the loader says about bad layout data.
 * Expected boxes are worked out by hand in screen pixels, with y growing downwards from the top
 * left corner, while the widget's own position is in reference pixels with y growing upwards. Most
 * of the geometry is asked straight from the rectangle or the canvas without running a frame; the
 * anchor test also compares it with the layout pass that fills the module's nodes.
 */
#include "UiFixture.h"

#include <cmath>

namespace bb::test {
namespace {

// The tolerance of 0.02 pixels absorbs float rounding from scales such as 2/3; the label tells
// which row of a table failed.
void expectBox(const UiBox& got, const UiBox& want, const std::string& what) {
    constexpr float eps = 0.02f;
    EXPECT_NEAR(got.x, want.x, eps) << what;
    EXPECT_NEAR(got.y, want.y, eps) << what;
    EXPECT_NEAR(got.w, want.w, eps) << what;
    EXPECT_NEAR(got.h, want.h, eps) << what;
}

// One placement and its result. A match of 1 takes the scale from the height (screen height /
// 1080), 0 from the width (screen width / 1920). The size is added to the span between the
// anchors, so it is the whole size when the anchors coincide and a margin when they are apart.
struct LayoutCase {
    const char* what;
    Vec2 screen;
    float match; // 1: by height
    UiFraction anchorMin, anchorMax;
    Vec2 pivot, position, size;
    UiBox expected;
};

class UiLayout : public UiTest {};

TEST_F(UiLayout, AnchorsAndPivotsPlaceWidgetsOnEveryScreen) {
    // The scale of the 1280x720 rows, 2/3: a 200x100 widget covers about 133x67 screen pixels
    // there.
    constexpr float k = 720.0f / 1080.0f;
    // Take the row offset by (100, 50): the screen's centre (960, 540) moves right and up to
    // (1060, 490), and half of 200x100 is taken off for the pivot, which gives (960, 440). In the
    // stretched row the anchors span 1920x1080, and a size of (-40, -40) leaves 1880x1040 with 20
    // on each side.
    const LayoutCase cases[] = {
        {"centred, reference screen",
         {1920, 1080},
         1,
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {0, 0},
         {200, 100},
         {860, 490, 200, 100}},
        {"centred, 1280x720",
         {1280, 720},
         1,
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {0, 0},
         {200, 100},
         {640 - 100 * k, 360 - 50 * k, 200 * k, 100 * k}},
        {"offset from the centre, y up",
         {1920, 1080},
         1,
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {100, 50},
         {200, 100},
         {960, 440, 200, 100}},
        {"top right corner, reference screen",
         {1920, 1080},
         1,
         {1, 1},
         {1, 1},
         {1, 1},
         {-20, -20},
         {200, 100},
         {1700, 20, 200, 100}},
        {"top right corner, 1280x720",
         {1280, 720},
         1,
         {1, 1},
         {1, 1},
         {1, 1},
         {-20, -20},
         {200, 100},
         {1280 - 220 * k, 20 * k, 200 * k, 100 * k}},
        {"top right corner follows a wider screen",
         {2400, 1080},
         1,
         {1, 1},
         {1, 1},
         {1, 1},
         {-20, -20},
         {200, 100},
         {2180, 20, 200, 100}},
        {"bottom left corner, wider screen",
         {2400, 1080},
         1,
         {0, 0},
         {0, 0},
         {0, 0},
         {10, 10},
         {100, 50},
         {10, 1020, 100, 50}},
        {"stretched with margins, reference screen",
         {1920, 1080},
         1,
         {0, 0},
         {1, 1},
         {.5f, .5f},
         {0, 0},
         {-40, -40},
         {20, 20, 1880, 1040}},
        {"stretched with margins, 1280x720",
         {1280, 720},
         1,
         {0, 0},
         {1, 1},
         {.5f, .5f},
         {0, 0},
         {-40, -40},
         {20 * k, 20 * k, 1280 - 40 * k, 720 - 40 * k}},
        {"bar along the bottom, 1280x720",
         {1280, 720},
         1,
         {0, 0},
         {1, 0},
         {.5f, 0},
         {0, 0},
         {0, 120},
         {0, 640, 1280, 80}},
        {"scaled by width on a 4:3 screen",
         {1440, 1080},
         0,
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {0, 0},
         {200, 100},
         {645, 502.5f, 150, 75}},
    };
    // One canvas and one widget serve all rows, so each round must set every field that the table
    // varies, or a row would inherit values from the one before.
    GameObject& root = world().createObject("Canvas");
    Canvas* canvas = root.addComponent<Canvas>();
    GameObject& w = world().createObject("W", &root);
    UiRect* rect = w.addComponent<UiRect>();
    w.addComponent<Image>();
    for (const LayoutCase& c : cases) {
        canvas->setMatchWidthOrHeight(c.match);
        rect->anchorMin = c.anchorMin;
        rect->anchorMax = c.anchorMax;
        rect->pivot = c.pivot;
        rect->anchoredPosition = c.position;
        rect->sizeDelta = c.size;
        expectBox(rect->screenRect(c.screen), c.expected, c.what);
        // The frame's layout pass must agree with the on-demand one.
        ui().setScreenSize(c.screen);
        ui().refreshLayout();
        // The canvas and W, parent first, which makes W index 1. The check is fatal because the
        // next line reads that index.
        ASSERT_EQ(ui().nodes().size(), 2u);
        expectBox(ui().nodes()[1].box, c.expected, std::string(c.what) + " (layout pass)");
    }
}

TEST_F(UiLayout, ParentsPlaceChildrenAndTransformScaleShrinksTheSubtreeAroundThePivot) {
    // The panel is 400x200 at a scale of 0.5, so it covers 200x100 around the centre (960, 540),
    // starting at (860, 490). Its children inherit the scale: Fill has no margins and matches the
    // panel exactly, and Corner, pinned by its top left, shrinks from 100x50 to 50x25.
    scene(sceneOf(
        {canvas("Canvas", {{{"name", "Panel"},
                            {"scale", {0.5, 0.5}},
                            {"components", {{{"type", "UiRect"}, {"sizeDelta", {400, 200}}}}},
                            {"children",
                             {{{"name", "Corner"},
                               {"components",
                                {{{"type", "UiRect"},
                                  {"anchorMin", {0, 1}},
                                  {"anchorMax", {0, 1}},
                                  {"pivot", {0, 1}},
                                  {"sizeDelta", {100, 50}}}}}},
                              {{"name", "Fill"},
                               {"components",
                                {{{"type", "UiRect"},
                                  {"anchorMin", {0, 0}},
                                  {"anchorMax", {1, 1}},
                                  {"sizeDelta", {0, 0}}}}}}}}}})}));
    expectBox(get<UiRect>("Panel").screenRect(), {860, 490, 200, 100}, "panel");
    expectBox(get<UiRect>("Fill").screenRect(), {860, 490, 200, 100}, "stretched child");
    expectBox(get<UiRect>("Corner").screenRect(), {860, 490, 50, 25}, "pinned child");
    // The transform's position moves the rectangle in reference pixels.
    object("Panel").transform().setLocalPosition({100, 0, 0});
    // The panel's own scale does not shorten its move: the child goes the full 100 pixels, from
    // 860 to 960.
    expectBox(get<UiRect>("Corner").screenRect(), {960, 490, 50, 25}, "moved pinned child");
}

TEST_F(UiLayout, AMinimumWidthShrinksOnlyScreensNarrowerThanIt) {
    struct Case {
        Vec2 screen;
        float minimumWidth;
        float scale; // screen pixels per reference pixel
    };
    // The scale is the smaller of height / 1080 and width / minimum. For 1280x1024 the height
    // gives about 0.948, which would show only 1350 reference pixels across, less than 1440, so
    // 1280 / 1440 is used. 1024x768 is the boundary: its height's scale shows exactly 1440.
    const Case cases[] = {
        // No minimum: by height, as always.
        {{540, 960}, 0, 960.0f / 1080},
        {{1920, 1080}, 0, 1},
        // Wide enough at the height's scale: unchanged.
        {{1920, 1080}, 1440, 1},
        {{1280, 720}, 1440, 720.0f / 1080},
        {{1024, 768}, 1440, 768.0f / 1080},
        {{2560, 1080}, 1440, 1},
        // Narrower: the minimum width fills the screen.
        {{1280, 1024}, 1440, 1280.0f / 1440},
        {{540, 960}, 1440, 540.0f / 1440},
    };
    Canvas& canvas = *world().createObject("Canvas").addComponent<Canvas>();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen.x) + " x " + std::to_string(c.screen.y) +
                     ", minimum " + std::to_string(c.minimumWidth));
        canvas.setMinimumWidth(c.minimumWidth);
        EXPECT_NEAR(canvas.scaleFactor(c.screen), c.scale, 1e-4f);
        const UiSpace root = canvas.rootSpace(c.screen);
        // The root's size is in reference pixels, unlike its box below. The small allowance covers
        // rounding where the width comes out equal to the minimum.
        EXPECT_GE(root.size().x, c.minimumWidth - 0.01f);
        // Whatever the scale, the canvas fills the screen and leaves no bars.
        expectBox(root.box(), {0, 0, c.screen.x, c.screen.y}, "the canvas is the whole screen");
    }
}

TEST_F(UiLayout, BadLayoutDataNamesTheFileAndTheField) {
    // The wanted text is searched for inside the message, so a row may give only the beginning of
    // a long list of choices.
    struct Case {
        const char* component;
        const char* want;
    };
    const Case cases[] = {
        {R"({"type": "UiRect", "anchorMin": [1.5, 0]})",
         "field 'anchorMin': expected [x, y], each from 0 to 1"},
        {R"({"type": "Canvas", "matchWidthOrHeight": 2})",
         "field 'matchWidthOrHeight': expected a number from 0 to 1"},
        {R"({"type": "Canvas", "minimumWidth": -1})",
         "field 'minimumWidth': expected a number of reference pixels, 0 or more"},
        {R"({"type": "CanvasGroup", "alpha": -0.5})",
         "field 'alpha': expected a number from 0 to 1"},
        {R"({"type": "Text", "alignment": "middle"})",
         "field 'alignment': expected one of \"topLeft\""},
        {R"({"type": "Text", "fontSize": 0})", "field 'fontSize': expected a whole number above 0"},
        {R"({"type": "Button", "transition": "fade"})", "field 'transition': expected one of"},
        {R"({"type": "Button", "onClick": [{"target": "nobody", "call": "Hit"}]})",
         "field 'onClick': item 0: field 'target': no object with id 'nobody'"},
        {R"({"type": "Button", "onClick": [{"target": "w", "cal": "Hit"}]})",
         "field 'onClick': item 0: unknown field 'cal'"},
        {R"({"type": "Slider", "onValueChanged": [{"target": "w"}]})",
         "field 'onValueChanged': item 0: field 'call': expected the name of an operation"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A file of its own each: scene files are read once and kept.
        const std::string file = "bad" + std::to_string(n++) + ".json";
        // The object has the id 'w', so rows that bind to it have a target that resolves, and the
        // error must come from the other part of the binding.
        data.write(file, std::string(R"({"objects": [{"name": "W", "id": "w", "components": [)") +
                             c.component + "]}]}");
        std::string error;
        EXPECT_FALSE(world().loadSceneFile(file, error)) << c.component;
        // The first row, for example, must report "bad0.json: object 'W'" as well as its field.
        EXPECT_NE(error.find(file + ": object 'W'"), std::string::npos) << error;
        EXPECT_NE(error.find(c.want), std::string::npos) << error;
    }
}

} // namespace
} // namespace bb::test
