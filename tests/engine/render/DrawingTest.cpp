/*
 * Checks what the render module puts on the screen, pixel by pixel. The fixture makes a world with
 * one camera, a small sprite sheet and a module that draws through SDL's software renderer into a
 * surface in memory; a test adds objects, calls draw and reads colours back from that surface.
 * Some tests also look at the log, the texture count or the filled area the module reports. The
 * text tests use Fonts directly, on the same renderer or on none. The module has to go before the
 * renderer, and the renderer before the surface.
 */
#include "engine/render/Camera.h"
#include "engine/render/RenderModule.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TileLayerRenderer.h"
#include "tests/engine/render/RenderFixtures.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

namespace bb::test {
namespace {

// Draws into a 220 x 110 surface with the software renderer: no window, no video device. The
// camera at the origin with size 5.5 gives 10 pixels per unit; the screen centre is (110, 55).
class Drawing : public ::testing::Test {
  protected:
    // A failed ASSERT leaves SetUp at once and skips the test body, but googletest still runs
    // TearDown. That is why the raw pointers start as null and are checked there.
    void SetUp() override {
        ASSERT_EQ(SDL_Init(0), 0) << SDL_GetError();
        useRenderComponents();
        writeTestAtlas(data);
        // RGBA32 means the bytes r, g, b, a in memory on any machine, which pixel() relies on.
        target = SDL_CreateRGBSurfaceWithFormat(0, 220, 110, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(target, nullptr);
        renderer = SDL_CreateSoftwareRenderer(target);
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
        GameObject& cam = world.createObject("Main Camera");
        camera = cam.addComponent<Camera>();
        camera->setBackground({0, 0, 0, 1});
        module = std::make_unique<RenderModule>(world, renderer);
    }
    // Undoes SetUp backwards: the module was given the renderer, and the renderer draws into the
    // surface, so neither may outlive what it uses.
    void TearDown() override {
        module.reset();
        if (renderer != nullptr) {
            SDL_DestroyRenderer(renderer);
        }
        if (target != nullptr) {
            SDL_FreeSurface(target);
        }
        SDL_Quit();
    }
    // The error text is dropped. A wrong name still shows up, as an unknown sprite draws the
    // magenta placeholder and the pixel checks fail.
    Asset<Sprite> sprite(const std::string& name) {
        std::string error;
        return world.data().assets().load<Sprite>("sprites/test.json#" + name, error);
    }
    // The position is in world units, so {1, 0, 0} is 10 pixels to the right of the centre. The
    // world owns the object; the reference is good only while that object lives.
    SpriteRenderer& add(const std::string& name, const std::string& spriteName, Vec3 at = {}) {
        GameObject& o = world.createObject(name);
        o.transform().setLocalPosition(at);
        auto* r = o.addComponent<SpriteRenderer>();
        r->setSprite(sprite(spriteName));
        return *r;
    }
    // Reads the surface's memory directly. Rows are `pitch` bytes apart, which may be more than 4
    // x width. There is no range check: x must stay in 0..219 and y in 0..109.
    Rgba pixel(int x, int y) const {
        const auto* p = static_cast<const Uint8*>(target->pixels) + y * target->pitch + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    // Alpha is not compared. The tolerance takes up rounding in blending and scaling, such as 127
    // against 128 for half of 255.
    static bool near(Rgba a, Rgba b, int tolerance = 3) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
               std::abs(a.b - b.b) <= tolerance;
    }
    static std::string text(Rgba c) {
        char buffer[48];
        std::snprintf(buffer, sizeof buffer, "(%d,%d,%d)", c.r, c.g, c.b);
        return buffer;
    }
    // A mismatch is reported and the test goes on; the loops over whole rows use ASSERT_TRUE with
    // near() instead, to stop at the first bad pixel.
    void expectPixel(int x, int y, Rgba want) const {
        EXPECT_TRUE(near(pixel(x, y), want))
            << "at " << x << "," << y << ": " << text(pixel(x, y)) << " instead of " << text(want);
    }

    // Must stay above `world`, which is built from its root. Members are destroyed in reverse, so
    // the world goes first.
    TestData data;
    World world{data.root()};
    SDL_Surface* target = nullptr;
    SDL_Renderer* renderer = nullptr;
    // Owned by its object in the world. A test that loads a scene has to take the pointer again.
    Camera* camera = nullptr;
    std::unique_ptr<RenderModule> module;
};

constexpr Rgba black{0, 0, 0};

// One row of the table below: `setUp` changes the sprite, module or camera just before the draw,
// and each sample is x, y and the colour wanted there.
struct SpriteCase {
    const char* name;
    std::function<void(SpriteRenderer&, RenderModule&, Camera&)> setUp;
    std::vector<std::tuple<int, int, Rgba>> samples;
};

TEST_F(Drawing, SpritesShowTheirPixelsWherePivotFlipsTurnsAndColourPutThem) {
    const std::vector<SpriteCase> cases = {
        {"plain: x 105..115, y 50..60",
         [](auto&, auto&, auto&) {},
         {{107, 55, green}, {113, 55, blue}, {103, 55, black}, {110, 62, black}}},
        {"flipX",
         [](auto& r, auto&, auto&) { r.setFlipX(true); },
         {{107, 55, blue}, {113, 55, green}}},
        {"negative scale flips",
         [](auto& r, auto&, auto&) {
             // A negative x scale mirrors about the pivot. Duo's pivot is its centre, so the
             // halves swap while the square stays at x 105..115.
             r.transform().setLocalScale({-1, 1, 1});
         },
         {{107, 55, blue}, {113, 55, green}}},
        {"flipX and negative scale cancel",
         [](auto& r, auto&, auto&) {
             r.setFlipX(true);
             r.transform().setLocalScale({-1, 1, 1});
         },
         {{107, 55, green}, {113, 55, blue}}},
        {"turned a quarter anticlockwise: the left half goes down",
         [](auto& r, auto&, auto&) { r.transform().setLocalRotation(90); },
         {{110, 58, green}, {110, 52, blue}}},
        {"scale 2: x 100..120, y 45..65",
         [](auto& r, auto&, auto&) {
             // The square grows from 10 to 20 pixels around its centre. Two samples sit near
             // opposite corners, and x 98 is just outside.
             r.transform().setLocalScale({2, 2, 1});
         },
         {{102, 47, green}, {118, 63, blue}, {98, 55, black}}},
        {"colour",
         [](auto& r, auto&, auto&) {
             // The colour multiplies the picture: 255 x 0.5 = 127.5, hence the 128 in the samples.
             r.setColor({0.5f, 0.5f, 0.5f, 1});
         },
         {{107, 55, {0, 128, 0}}, {113, 55, {0, 0, 128}}}},
        {"alpha over the background",
         [](auto& r, auto&, auto& cam) {
             // Half green over full red leaves half of each, (128, 128, 0). At x 100, outside the
             // sprite, the background stays pure red.
             r.setAlpha(0.5f);
             cam.setBackground({1, 0, 0, 1});
         },
         {{107, 55, {128, 128, 0}}, {100, 55, red}}},
        {"position hook",
         [](auto&, auto& m, auto&) {
             // The hook's answer is the position used for drawing: 2 units more is 20 pixels, so
             // the square moves to x 125..135. The camera is asked about too; shifting it as well
             // would cancel the move on the screen.
             m.setPositionHook([](GameObject& o, float) {
                 return o.transform().position() +
                        (o.name() == "Main Camera" ? Vec3{} : Vec3{2, 0, 0});
             });
         },
         {{127, 55, green}, {133, 55, blue}, {107, 55, black}}},
        {"camera moved right",
         [](auto&, auto&, auto& cam) {
             // The camera going 5 units right moves the picture 50 pixels left, to x 55..65.
             cam.transform().setLocalPosition({5, 0, 0});
         },
         {{57, 55, green}, {63, 55, blue}, {107, 55, black}}},
        {"behind the camera's view",
         [](auto& r, auto&, auto&) {
             // 30 units put the sprite at x 110 + 300 = 410, far outside the 220 pixel surface.
             r.transform().setLocalPosition({30, 0, 0});
         },
         {{107, 55, black}}},
    };
    for (const SpriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A world and module of its own for each case, so that no flip, hook or background carries
        // over. The surface is shared, and draw() has to paint over what the last case left.
        World fresh(data.root());
        auto* cam = fresh.createObject("Main Camera").addComponent<Camera>();
        cam->setBackground({0, 0, 0, 1});
        GameObject& o = fresh.createObject("Duo");
        auto* r = o.addComponent<SpriteRenderer>();
        // Loaded through the fixture's world, not `fresh`; that world outlives the loop.
        r->setSprite(sprite("duo"));
        RenderModule m(fresh, renderer);
        // Runs once the module exists, since a case may set a hook on it, and before the only
        // draw.
        c.setUp(*r, m, *cam);
        m.draw(0);
        for (const auto& [x, y, want] : c.samples) {
            expectPixel(x, y, want);
        }
    }
}

TEST_F(Drawing, ThePivotSitsOnThePosition) {
    add("Red", "red"); // pivot at the feet: x 105..115, y 45..55
    module->draw(0);
    expectPixel(110, 47, red);
    expectPixel(110, 53, red);
    // With a centred pivot the square would cover y 50..60 and this pixel would be red.
    expectPixel(110, 58, black);
}

TEST_F(Drawing, LaterLayersAndOrdersCoverEarlierOnes) {
    auto& back = add("Back", "duo");
    back.setOrder(5);
    // Half a unit down puts the feet at y 60 and the square at y 50..60, right over the other
    // sprite. The pixel at (107, 55) then shows whichever is drawn last.
    auto& front = add("Front", "red", {0, -0.5f, 0});
    // The layer counts before the order: Foreground wins although the other sprite has order 5,
    // and below, Background loses to it.
    front.setSortingLayer({SortingLayer::find("Foreground")});
    module->draw(0);
    expectPixel(107, 55, red);
    front.setSortingLayer({SortingLayer::find("Background")});
    module->draw(0);
    expectPixel(107, 55, green);
}

TEST_F(Drawing, TiledSpritesRepeatAcrossTheWholeWidth) {
    auto& r = add("Hills", "red", {3, 0, 0});
    // No span is set, so the 20 pixel wide copies go on in both directions from the position at x
    // 140 until the screen is full.
    r.setTiled(true);
    r.setSize({2, 1});
    module->draw(0);
    for (int x : {0, 37, 110, 151, 219}) {
        expectPixel(x, 50, red);
    }
    // Tiling repeats along x only. One unit of height standing on y 55 covers y 45..55, and these
    // two rows lie just outside.
    expectPixel(110, 43, black);
    expectPixel(110, 57, black);
}

TEST_F(Drawing, RepeatsAtFractionalPixelsLeaveNoSeamAtAnyCameraPosition) {
    // 1.37 units at 10 pixels a unit: copies 13.7 pixels wide, so their edges fall between
    // pixels. The background must not show anywhere along a repeating row or a strip.
    auto& hills = add("Hills", "red", {0.31f, 0, 0});
    hills.setTiled(true);
    hills.setSize({1.37f, 1});
    // Three units down, the feet are at y 85 and the strip fills y 75..85, clear of the hills at y
    // 45..55.
    auto& water = add("Water", "red", {0.3f, -3, 0});
    water.setTiled(true);
    water.setSize({1.37f, 1});
    water.setSpan(5.3f); // x 86.5..139.5, centred on the pivot, with the camera at 0
    // After the first, each of these shifts the picture by a fraction of a pixel: 0.013 is 0.13
    // pixels and -2.71 is 27.1, so the edges of the copies land differently each time.
    for (float cameraX : {0.0f, 0.013f, 0.05f, 0.0777f, 0.33f, 1.234f, -2.71f}) {
        SCOPED_TRACE("camera at x " + std::to_string(cameraX));
        camera->transform().setLocalPosition({cameraX, 0, 0});
        module->draw(0);
        for (int x = 0; x < 220; ++x) {
            ASSERT_TRUE(near(pixel(x, 50), red)) << "row at x " << x << ": " << text(pixel(x, 50));
        }
        const float stripLeft = 86.5f - cameraX * 10;
        // Checks only pixels wholly inside the strip. With the camera at 0 that is 87 to 138:
        // pixel 86 and pixel 139 are only half covered.
        for (int x = static_cast<int>(std::ceil(stripLeft)); x < stripLeft + 53 - 1; ++x) {
            ASSERT_TRUE(near(pixel(x, 80), red))
                << "strip at x " << x << ": " << text(pixel(x, 80));
        }
        // Two pixels away from the edge pixels, at 84 and 141 with the camera at 0, so that a
        // partly covered edge does not count as spilling over.
        expectPixel(static_cast<int>(stripLeft) - 2, 80, black);
        expectPixel(static_cast<int>(stripLeft + 53) + 2, 80, black);
    }
}

TEST_F(Drawing, UnshowablePicturesDrawTheMagentaPlaceholder) {
    LogWatch log;
    // A sheet that passes the header check but cannot be decoded.
    std::ifstream in(data.root() / "sprites/test.png", std::ios::binary);
    // The extra parentheses round the first iterator keep this from being parsed as a function
    // declaration.
    std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A PNG starts with an 8 byte signature and a 25 byte header chunk, so 40 bytes still give the
    // width and height but hold no pixel data.
    data.write("sprites/cut/test.png", png.substr(0, 40));
    data.write("sprites/cut/test.json",
               R"({"image": "test.png", "sprites": {"a": {"rect": [0, 0, 64, 32]}}})");
    std::string error;
    GameObject& cut = world.createObject("Cut");
    cut.addComponent<SpriteRenderer>()->setSprite(
        world.data().assets().load<Sprite>("sprites/cut/test.json#a", error));
    GameObject& missing = world.createObject("Missing");
    missing.transform().setLocalPosition({-5, 0, 0});
    missing.addComponent<SpriteRenderer>()->setSprite(
        world.data().assets().load<Sprite>("sprites/test.json#nothing", error));
    // Two frames, so that the log counts below show each complaint made once and not once per
    // frame.
    module->draw(0);
    module->draw(0);
    const Rgba magenta{255, 0, 255};
    // Counts magenta pixels in a box; x1 and y1 are exclusive.
    auto magentaIn = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                n += near(pixel(x, y), magenta) ? 1 : 0;
            }
        }
        return n;
    };
    // The cut sheet's sprite keeps its size (64 x 32 px at 96 per unit: about 7 x 3 px around
    // the centre), the unknown sprite is 1 x 1 unit around (-5, 0).
    EXPECT_GT(magentaIn(106, 53, 114, 57), 0);
    // Guards the size of the cut sprite. At 32 pixels per unit it would be 20 pixels wide and
    // reach left to x 100, into this box.
    EXPECT_EQ(magentaIn(90, 40, 104, 70), 0);
    EXPECT_GT(magentaIn(55, 50, 65, 60), 10);
    // Row 52 crosses the unknown sprite's square, which covers x 55..65 and y 50..60; dark pixels
    // between the magenta ones show the pattern.
    int dark = 0;
    for (int x = 55; x < 65; ++x) {
        dark += near(pixel(x, 52), black) ? 1 : 0;
    }
    EXPECT_GT(dark, 2) << "a checker, not a plain square";
    EXPECT_EQ(log.countContaining("cannot decode the image 'sprites/cut/test.png'"), 1u);
    EXPECT_EQ(log.countContaining("sprites/test.json#nothing"), 1u);
}

TEST_F(Drawing, TexturesAreMadeOnFirstDrawAndTheSheetIsThenFreed) {
    auto& r = add("Duo", "duo");
    // Loading a sprite does not make a texture; that waits until something is drawn.
    EXPECT_EQ(module->textureCount(), 0u);
    EXPECT_TRUE(r.sprite()->atlas()->picture().decoded()); // a renderer exists: decoded early
    module->draw(0);
    EXPECT_EQ(module->textureCount(), 1u);
    EXPECT_FALSE(r.sprite()->atlas()->picture().decoded());
    add("Red", "red");
    module->draw(0);
    EXPECT_EQ(module->textureCount(), 1u); // one sheet, one texture
}

TEST_F(Drawing, TileLayersDrawEveryFlipAsTiledShowsIt) {
    // One 8 px tile with a colour per quarter.
    writePng(data, "levels/tiles.png", 8, 8,
             [](int x, int y) { return y < 4 ? (x < 4 ? red : green) : (x < 4 ? blue : white); });
    data.write("levels/tiles.tsj",
               R"({"image": "tiles.png", "tilewidth": 8, "tilecount": 1, "columns": 1})");
    std::string error;
    auto set = world.data().assets().load<TileSet>("levels/tiles.tsj", error);
    ASSERT_TRUE(set) << error;
    GameObject& o = world.createObject("Ground");
    auto* layer = o.addComponent<TileLayerRenderer>();
    // 1 is the first id of the set, so id 1 in the grid is its only tile. In Tiled's format 0 is
    // an empty cell.
    layer->addTileSet(1, set);
    layer->setOrigin({0, 1}); // the cell covers x 0..1, y 0..1: screen 110..120, 45..55
    const Rgba source[2][2] = {{red, blue}, {green, white}}; // [x][y], -1 -> 0, 1 -> 1
    // Tiled keeps the flips in the top three bits of a tile id: bit 31 horizontal, 30 vertical, 29
    // diagonal. Shifting 0..7 by 29 goes through every combination.
    for (std::uint32_t flags = 0; flags < 8; ++flags) {
        SCOPED_TRACE("flags " + std::to_string(flags));
        ASSERT_TRUE(layer->setGrid(1, 1, {(flags << 29) | 1}, error));
        module->draw(0);
        const TileGid g = TileGid::decode((flags << 29) | 1);
        for (int sx : {-1, 1}) {
            for (int sy : {-1, 1}) {
                // Tiled: swap the axes, then mirror.
                int dx = g.flipD ? sy : sx;
                int dy = g.flipD ? sx : sy;
                // The swap has to come before the mirroring. With flags 5 (horizontal and
                // diagonal) the green top right quarter, (1, -1), swaps to (-1, 1) and mirrors to
                // (1, 1): bottom right, a quarter turn clockwise.
                dx = g.flipH ? -dx : dx;
                dy = g.flipV ? -dy : dy;
                // These points lie well inside the quarters, which meet at x 115 and y 50, so
                // smoothing at the seams does not matter.
                expectPixel(dx < 0 ? 112 : 118, dy < 0 ? 47 : 53,
                            source[sx < 0 ? 0 : 1][sy < 0 ? 0 : 1]);
            }
        }
    }
}

TEST_F(Drawing, OverlaysDrawAfterTheWorldInTheirOrder) {
    add("Duo", "duo");
    std::vector<std::string> calls;
    // Added with the orders 2, 0, 1, so that `calls` shows the number deciding and not the order
    // of adding.
    module->addOverlayDrawer(2, [&](SDL_Renderer*) { calls.push_back("second"); });
    const int removed = module->addOverlayDrawer(0, [&](SDL_Renderer*) { calls.push_back("x"); });
    module->addOverlayDrawer(1, [&](SDL_Renderer* r) {
        calls.push_back("first");
        SDL_SetRenderDrawColor(r, 255, 255, 255, 255);
        const SDL_Rect box{105, 50, 3, 3};
        SDL_RenderFillRect(r, &box);
    });
    module->addWorldDrawer({SortingLayer::find("Background")}, 0,
                           [&](SDL_Renderer* r, const View&) {
                               calls.push_back("world");
                               SDL_SetRenderDrawColor(r, 255, 0, 0, 255);
                               // A null rectangle fills the whole target, which would hide the
                               // sprite if this ran after it.
                               SDL_RenderFillRect(r, nullptr);
                           });
    // With order 0 this drawer would have come first among the overlays, so an "x" in `calls`
    // would mean that it was not removed.
    module->removeDrawer(removed);
    module->draw(0);
    EXPECT_EQ(calls, (std::vector<std::string>{"world", "first", "second"}));
    expectPixel(106, 51, white); // the overlay covers the sprite
    expectPixel(113, 55, blue);  // the sprite covers the background world drawer
    expectPixel(20, 100, red);
}

TEST_F(Drawing, TheFrameTimePanelTogglesOnItsKey) {
    camera->setBackground({1, 1, 1, 1});
    bool pressed = false;
    // The exchange reports a press once and clears it, so one press gives one toggle even if the
    // key is asked about again.
    module->setFrameStatsKey([&] { return std::exchange(pressed, false); });
    module->draw(0);
    EXPECT_FALSE(module->frameStatsVisible());
    expectPixel(12, 12, white);
    pressed = true;
    module->draw(0);
    EXPECT_TRUE(module->frameStatsVisible());
    // The white background has 255 in red, so the panel must take more than 100 off it here.
    EXPECT_LT(pixel(200, 60).r, 255 - 100) << "the panel darkens its corner";
    pressed = true;
    module->draw(0);
    EXPECT_FALSE(module->frameStatsVisible());
    expectPixel(200, 60, white);
}

TEST_F(Drawing, ScreenshotsHoldWhatWasDrawn) {
    add("Duo", "duo");
    const std::string path = (data.root() / "shot.png").string();
    // This only asks for the picture; the file is written by the draw that follows.
    module->requestScreenshot(path);
    module->draw(0);
    SDL_Surface* shot = IMG_Load(path.c_str());
    ASSERT_NE(shot, nullptr) << IMG_GetError();
    // The loaded file may have another pixel layout, so it is converted before its bytes are read
    // as r, g, b, a.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(shot);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->w, 220);
    EXPECT_EQ(rgba->h, 110);
    const auto* p = static_cast<const Uint8*>(rgba->pixels) + 55 * rgba->pitch + 113 * 4;
    EXPECT_TRUE(near({p[0], p[1], p[2]}, blue));
    // Checked by itself because near() ignores alpha.
    EXPECT_EQ(p[3], 255);
    SDL_FreeSurface(rgba);

    std::string error;
    // The folder does not exist, so saving fails, and the error has to name the file.
    EXPECT_FALSE(module->saveScreenshot((data.root() / "no/such/folder/x.png").string(), error));
    EXPECT_NE(error.find("x.png"), std::string::npos) << error;
}

TEST_F(Drawing, TextIsDrawnMeasuredAndCachedWithEviction) {
    // Room for two texts in the cache, the least that can show which one is thrown out. As a local
    // it is destroyed before TearDown destroys the renderer.
    Fonts fonts(renderer, 2);
    fonts.useDataFonts(BLADEBOW_DATA_DIR);
    ASSERT_TRUE(fonts.available()) << "the game's fonts are in data/fonts";
    TextStyle style;
    style.size = 20;
    style.color = {1, 1, 0, 1};
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    const Vec2 size = fonts.draw("Şəki Ёж", {10, 10}, style);
    EXPECT_GT(size.x, 40);
    EXPECT_GT(size.y, 15);
    int yellow = 0;
    int elsewhere = 0;
    for (int y = 0; y < 110; ++y) {
        for (int x = 0; x < 220; ++x) {
            const Rgba c = pixel(x, y);
            const bool inside = x >= 10 && y >= 10 && x < 10 + size.x && y < 10 + size.y;
            // Counts only nearly solid yellow. A soft edge over black is darker, about (128, 128,
            // 0) at half cover, and is left out.
            if (c.r > 200 && c.g > 200 && c.b < 50) {
                (inside ? yellow : elsewhere) += 1;
            }
        }
    }
    EXPECT_GT(yellow, 30);
    // Nothing may be painted outside the box that draw() returned.
    EXPECT_EQ(elsewhere, 0);
    EXPECT_EQ(fonts.measure("Şəki Ёж", style), size);
    style.bold = true;
    EXPECT_GT(fonts.measure("Şəki Ёж", style).x, 0);
    // The style is part of the key: the same words in regular and bold are two entries, and
    // measuring alone is enough to cache a text.
    EXPECT_EQ(fonts.cachedCount(), 2u);
    style.bold = false;
    EXPECT_TRUE(fonts.isCached("Şəki Ёж", style));
    fonts.measure("Şəki Ёж", style); // used again: now the bold one is the oldest
    fonts.measure("third", style);
    EXPECT_EQ(fonts.cachedCount(), 2u);
    EXPECT_TRUE(fonts.isCached("Şəki Ёж", style));
    EXPECT_TRUE(fonts.isCached("third", style));
    style.bold = true;
    // "third" needed a place, and the bold text was the one unused for longest.
    EXPECT_FALSE(fonts.isCached("Şəki Ёж", style));
    style.bold = false;

    style.size = 40;
    const Vec2 big = fonts.measure("Şəki Ёж", style);
    // Twice the size should be about twice the width; 1.5 leaves room for rounding in the glyphs.
    EXPECT_GT(big.x, size.x * 1.5f);
}

TEST_F(Drawing, TheShippedFontsHaveEveryLetterOfTheFourLanguages) {
    Fonts fonts(nullptr); // no renderer: measured, not drawn
    fonts.useDataFonts(BLADEBOW_DATA_DIR);
    const char* letters = "ƏəĞğIıİiŞşÇçÖöÜü ЁёЖжЩщЪъЫыЭэЮюЯя ẞßÄäÖöÜü «»„“—…";
    for (bool bold : {false, true}) {
        EXPECT_EQ(fonts.missingGlyphs(letters, bold), U"") << "bold " << bold;
        // The line break is not reported, although it has no glyph, and neither is the letter the
        // font has.
        EXPECT_EQ(fonts.missingGlyphs("a\n漢字a漢", bold), U"漢字") << "each once, in order";
        // 0xC3 opens a two byte UTF-8 sequence, but "(" cannot continue one, so the replacement
        // character is reported. The "(" also ends the hex escape; a hex digit in its place would
        // be read as part of it.
        EXPECT_EQ(fonts.missingGlyphs("ok \xC3(", bold), U"\uFFFD") << "a broken sequence";
    }
    TextStyle style;
    style.size = 40;
    const Vec2 one = fonts.measure("Ölçü", style);
    EXPECT_GT(one.x, 40);
    // Wide enough for one word but not for two, so the only way to fit is a second line.
    style.wrapWidth = static_cast<int>(one.x * 1.5f);
    const Vec2 two = fonts.measure("Ölçü Ölçü", style);
    EXPECT_LE(two.x, static_cast<float>(style.wrapWidth));
    EXPECT_GT(two.y, one.y * 1.8f) << "wrapped onto a second line";
    // Without a renderer draw() paints nothing and returns a zero size, though the same text can
    // be measured.
    EXPECT_EQ(fonts.draw("Ölçü", {0, 0}, style), (Vec2{0, 0}));
}

TEST_F(Drawing, AMissingFontDrawsNothingAndSaysSoOnce) {
    LogWatch log;
    Fonts fonts(renderer);
    fonts.useFontFiles((data.root() / "no-such-font.ttf").string(), "");
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    EXPECT_EQ(fonts.draw("hello", {10, 10}, TextStyle{}), (Vec2{0, 0}));
    // A second attempt must not log again; the last check also rules out any other message.
    EXPECT_EQ(fonts.draw("again", {10, 10}, TextStyle{}), (Vec2{0, 0}));
    EXPECT_FALSE(fonts.available());
    expectPixel(15, 20, black);
    EXPECT_EQ(log.countContaining("no-such-font.ttf"), 1u);
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(Drawing, NoCameraDrawsOnlyTheInterface) {
    LogWatch log;
    // With its only camera inactive the module has no view of the world, but the overlays must
    // still run.
    camera->gameObject().setActive(false);
    add("Duo", "duo");
    bool overlay = false;
    module->addOverlayDrawer(0, [&](SDL_Renderer*) { overlay = true; });
    module->draw(0);
    module->draw(0);
    EXPECT_TRUE(overlay);
    // Duo's blue half would be here if the world were drawn.
    expectPixel(113, 55, black);
    EXPECT_EQ(log.countContaining("no active camera"), 1u);
}

TEST_F(Drawing, ANewSceneShowsPlainFramesOnlyUntilItsSheetsAreDecoded) {
    data.write("scene.json", R"({"objects": [
        {"name": "Main Camera", "components": [{"type": "Camera", "background": [0.5, 0.5, 0.5, 1]}]},
        {"name": "Duo", "components": [{"type": "SpriteRenderer",
                                         "sprite": "sprites/test.json#duo"}]}]})");
    ASSERT_TRUE(loadScene(world, "scene.json"));
    const int built = world.scenesBuilt();
    ASSERT_TRUE(loadScene(world, "scene.json"));
    EXPECT_EQ(world.scenesBuilt(), built + 1) << "a reload is a new scene too";
    // SetUp's pointer is to the camera it made itself, not to the one from the scene file.
    camera = world.findObjectsOfType<Camera>().front();
    module->draw(0); // a plain frame or the scene, as the decode allows; never a stall
    // From here on the sheets are ready, so the next frame must show the scene and not a plain
    // one.
    waitForSheets();
    module->draw(0);
    expectPixel(108, 55, green);

    // A sheet first needed in a running scene is waited for: the frame is never blanked.
    data.write("sprites/late.json", R"({"image": "test.png", "pixels_per_unit": 32,
        "sprites": {"red": {"rect": [0, 0, 32, 32], "pivot": [16, 16]}}})");
    // Duo covers the same pixels, so it is switched off; red can then come only from the late
    // sprite.
    world.findObjectsOfType<SpriteRenderer>().front()->gameObject().setActive(false);
    GameObject& late = world.createObject("Late");
    std::string error;
    late.addComponent<SpriteRenderer>()->setSprite(
        world.data().assets().load<Sprite>("sprites/late.json#red", error));
    // There is no waitForSheets() before this draw on purpose: the module itself has to wait. A
    // plain frame would show the grey background.
    module->draw(0);
    expectPixel(108, 55, red);
}

TEST_F(Drawing, LayersHiddenBehindAnOpaqueLayerInFrontAreNotFilled) {
    // A blue sky, and hills in front whose lower half (upper half when flipped) is opaque
    // green: the sky is filled only where the hills leave it visible.
    writePng(data, "sprites/sky.png", 64, 64, [](int, int) { return blue; });
    writePng(data, "sprites/hills.png", 64, 64, [](int, int y) {
        return y < 32 ? Rgba{0, 0, 0, 0} : green;
    });
    for (const char* name : {"sky", "hills"}) {
        data.write(std::string("sprites/") + name + ".json",
                   std::string(R"({"image": ")") + name + R"(.png", "pixels_per_unit": 64,
                       "sprites": {"layer": {"rect": [0, 0, 64, 64]}}})");
    }
    for (const bool flipped : {false, true}) {
        SCOPED_TRACE(flipped ? "hills upside down" : "hills upright");
        std::string error;
        GameObject& layers = world.createObject("Layers");
        for (const char* name : {"sky", "hills"}) {
            GameObject& o = world.createObject(name);
            o.setParent(&layers);
            auto* r = o.addComponent<SpriteRenderer>();
            r->setSprite(world.data().assets().load<Sprite>(
                std::string("sprites/") + name + ".json#layer", error));
            r->setTiled(true);
            // 11 units are the full 110 pixels of height, so the border between the halves of the
            // hills lies at y 55.
            r->setSize({2, 11});
            r->setOrder(name[0] == 'h' ? 1 : 0);
            if (flipped && name[0] == 'h') {
                o.transform().setLocalScale({1, -1, 1});
            }
        }
        waitForSheets();
        module->draw(0);
        module->draw(0); // the count is the last finished frame's
        const Rgba upper = flipped ? green : blue;
        const Rgba lower = flipped ? blue : green;
        // Rows 10 and 100 are far from that border and its soft edge.
        for (int x : {3, 110, 216}) {
            expectPixel(x, 10, upper);
            expectPixel(x, 100, lower);
        }
        // One screen, and a few rows where the sky is kept under the band's soft edges;
        // filling both layers whole would be one and a half.
        EXPECT_LT(module->screensFilled(), 1.15);
        // Both layers must be gone before the second pass: upright hills left behind would keep
        // the lower half green where blue is wanted.
        world.destroy(layers);
        world.runFrame(0);
    }
}

TEST_F(Drawing, ARepeatingLayerSkipsItsEmptyColumnsAndLooksTheSame) {
    // Trunks down the left of the picture and a bough in the middle of its lower half; the
    // rest is air. The same picture with that air barely visible must be drawn whole, and the
    // two must come out alike, upright, mirrored and between pixels.
    const auto shape = [](int x, int y) { return x < 16 || (x >= 42 && x < 50 && y >= 32); };
    writePng(data, "sprites/air.png", 64, 64, [&](int x, int y) {
        return shape(x, y) ? green : Rgba{0, 0, 0, 0};
    });
    // Alpha 1 of 255 changes a colour by about one step, inside near()'s tolerance, yet these
    // columns are not empty and so cannot be skipped.
    writePng(data, "sprites/haze.png", 64, 64, [&](int x, int y) {
        return shape(x, y) ? green : Rgba{255, 255, 255, 1};
    });
    for (const char* name : {"air", "haze"}) {
        data.write(std::string("sprites/") + name + ".json",
                   std::string(R"({"image": ")") + name + R"(.png", "pixels_per_unit": 64,
                       "sprites": {"layer": {"rect": [0, 0, 64, 64]}}})");
    }
    // Draws one layer alone and returns the whole screen row by row; the filled area comes back
    // through `filled`.
    const auto drawn = [&](const char* name, float scaleX, float x, double& filled) {
        std::string error;
        GameObject& o = world.createObject(name);
        o.transform().setLocalPosition({x, 0, 0});
        o.transform().setLocalScale({scaleX, 1, 1});
        auto* r = o.addComponent<SpriteRenderer>();
        r->setSprite(world.data().assets().load<Sprite>(
            std::string("sprites/") + name + ".json#layer", error));
        r->setTiled(true);
        r->setSize({2, 11});
        waitForSheets();
        module->draw(0);
        module->draw(0); // the count is the last finished frame's
        filled = module->screensFilled();
        std::vector<Rgba> pixels;
        for (int y = 0; y < 110; ++y) {
            for (int px = 0; px < 220; ++px) {
                pixels.push_back(pixel(px, y));
            }
        }
        // The layer has to be gone before the next one is drawn, or the first would show through
        // the gaps of the second and hide a difference.
        world.destroy(o);
        world.runFrame(0);
        return pixels;
    };
    // A scale of -1 mirrors the layer, and 0.37 units shift it by 3.7 pixels, so its edges fall
    // between pixels.
    for (const auto& [scaleX, x] : {std::pair{1.0f, 0.0f}, std::pair{-1.0f, 0.37f},
                                    std::pair{1.0f, 0.37f}, std::pair{-1.0f, 0.0f}}) {
        SCOPED_TRACE(std::string(scaleX < 0 ? "mirrored" : "upright") + " at x " +
                     std::to_string(x));
        double whole = 0;
        double skipped = 0;
        const std::vector<Rgba> reference = drawn("haze", scaleX, x, whole);
        const std::vector<Rgba> cut = drawn("air", scaleX, x, skipped);
        int differing = 0;
        for (std::size_t i = 0; i < cut.size(); ++i) {
            differing += near(cut[i], reference[i]) ? 0 : 1;
        }
        EXPECT_EQ(differing, 0);
        EXPECT_NEAR(whole, 1.0, 0.05);
        // A quarter of the width holds trunks, and a pixel's margin on each side of a piece.
        EXPECT_LT(skipped, 0.6);
    }
}

TEST_F(Drawing, ALargeSmoothedPictureKeptScaledLooksAsWhenScaledEachFrame) {
    // Stripes with soft edges drawn larger than the screen: from the second frame on, the
    // software renderer draws a copy kept at that size. It must look the same, and still
    // take a tint.
    writePng(data, "sprites/glow.png", 64, 64, [](int x, int y) {
        // Red alternates between 0 and 255 every 4 columns and green rises with y, so a copy that
        // is shifted or scaled differently would show.
        return Rgba{static_cast<Uint8>((x / 4) % 2 * 255), static_cast<Uint8>(y * 4), 128, 255};
    });
    data.write("sprites/glow.json", R"({"image": "glow.png", "pixels_per_unit": 64,
        "sprites": {"glow": {"rect": [0, 0, 64, 64]}}})");
    std::string error;
    GameObject& o = world.createObject("Glow");
    // One unit scaled to 30 x 20 is 300 x 200 pixels, which overlaps the screen on all sides.
    o.transform().setLocalScale({30, 20, 1});
    auto* r = o.addComponent<SpriteRenderer>();
    r->setSprite(world.data().assets().load<Sprite>("sprites/glow.json#glow", error));
    waitForSheets();
    const auto frame = [&] {
        module->draw(0);
        std::vector<Rgba> pixels;
        for (int y = 0; y < 110; ++y) {
            for (int x = 0; x < 220; ++x) {
                pixels.push_back(pixel(x, y));
            }
        }
        return pixels;
    };
    // The first frame is the reference; the loop compares frames 2 and 3 with it.
    const std::vector<Rgba> scaled = frame();
    for (int kept = 0; kept < 2; ++kept) {
        const std::vector<Rgba> again = frame();
        int differing = 0;
        for (std::size_t i = 0; i < again.size(); ++i) {
            differing += near(again[i], scaled[i]) ? 0 : 1;
        }
        EXPECT_EQ(differing, 0) << "frame " << kept + 2;
    }
    // Red stays as it was and the other channels are multiplied by 0. The untinted picture has
    // blue 128 throughout, so a zero here shows that the tint is applied.
    r->setColor({1, 0, 0, 1});
    module->draw(0);
    const Rgba tinted = pixel(110, 55);
    // The frame is stored row by row, so pixel (110, 55) is at 55 x 220 + 110.
    const Rgba plain = scaled[55 * 220 + 110];
    EXPECT_NEAR(tinted.r, plain.r, 3);
    EXPECT_EQ(tinted.g, 0);
    EXPECT_EQ(tinted.b, 0);
}

} // namespace
} // namespace bb::test
