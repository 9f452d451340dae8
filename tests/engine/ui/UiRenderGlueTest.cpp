/*
 * Renders one frame of a small interface scene in software and checks the colours of chosen
 * pixels. The fixture ties a world, a render module and an interface module to one SDL surface.
 * The test writes a scene into the test data, loads it, runs a frame and then reads the surface
 * memory directly. Surface and renderer are raw SDL handles held by the fixture, so teardown has
 * to release them in the right order.
 */
#include "engine/ui/UiRenderGlue.h"

#include "UiFixture.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderModule.h"
#include "tests/engine/render/RenderFixtures.h"

namespace bb::test {
namespace {

// The interface drawn by the render module into a 192 x 108 software surface (a tenth of
// the reference screen), after a black world.
class UiOnScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(0), 0) << SDL_GetError();
        registerUiProbes();
        useRenderComponents();
        writeTestAtlas(data);
        target = SDL_CreateRGBSurfaceWithFormat(0, 192, 108, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(target, nullptr);
        renderer = SDL_CreateSoftwareRenderer(target);
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
        world = std::make_unique<World>(data.root());
        auto render = std::make_unique<RenderModule>(*world, renderer);
        auto ui = std::make_unique<UiModule>(*world);
        // Both modules are joined while they are still held here; the moves below leave these two
        // pointers empty.
        attachUiDrawing(*ui, *render);
        world->addModule(std::move(render));
        world->addModule(std::move(ui));
    }
    void TearDown() override {
        // The render module inside the world was given the raw renderer, so the world goes first;
        // the renderer draws into the surface and must go before it.
        world.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(target);
        SDL_Quit();
    }
    Rgba pixel(int x, int y) const {
        // Rows step by the pitch, which may be larger than 192 x 4 bytes. RGBA32 keeps the bytes
        // in r, g, b, a order on any processor, so (10, 70) starts at 70 * pitch + 40.
        const auto* p = static_cast<const Uint8*>(target->pixels) + y * target->pitch + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    // Up to 3 steps of difference per channel pass; alpha is not compared.
    static bool near(Rgba a, Rgba b) {
        return std::abs(a.r - b.r) <= 3 && std::abs(a.g - b.g) <= 3 && std::abs(a.b - b.b) <= 3;
    }

    TestData data;
    SDL_Surface* target = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<World> world;
};

TEST_F(UiOnScreen, PicturesAndFilledBoxesLandWhereTheLayoutPutsThem) {
    // The top half: the two-coloured sprite stretched across; the bottom left quarter: a red
    // box half filled.
    data.write("scene.json", R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}],
      "children": [
        {"name": "Top", "components": [{"type": "UiRect", "anchorMin": [0, 0.5], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
            {"type": "Image", "sprite": "sprites/test.json#duo", "sliced": false}]},
        {"name": "Bar", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0.5, 0.5], "sizeDelta": [0, 0]},
            {"type": "Image", "color": [1, 0, 0], "fillAmount": 0.5}]}]}]})");
    std::string error;
    ASSERT_TRUE(world->loadSceneFile("scene.json", error)) << error;
    world->createObject("Main Camera").addComponent<Camera>()->setBackground({0, 0, 0, 1});
    waitForSheets();
    world->runFrame(frame60);
    struct Probe {
        int x, y;
        Rgba expected;
    };
    // Anchors count upwards but pixel rows count downwards, so anchors 0.5 to 1 are rows 0 to 53.
    // The bar spans x 0 to 96 and its half fill ends at 48: x 40 is red, x 60 is black.
    const Probe probes[] = {
        {10, 10, green},     {80, 40, green},      {110, 10, blue}, {180, 50, blue}, // top half
        {10, 70, red},       {40, 100, red},                                         // filled part
        {60, 70, {0, 0, 0}}, {150, 90, {0, 0, 0}}, // the world behind
    };
    for (const Probe& p : probes) {
        EXPECT_TRUE(near(pixel(p.x, p.y), p.expected))
            << p.x << "," << p.y << " is " << pixel(p.x, p.y).r << " " << pixel(p.x, p.y).g << " "
            << pixel(p.x, p.y).b;
    }
    EXPECT_EQ(world->module<UiModule>()->screenSize(), (Vec2{192, 108}));
}

} // namespace
} // namespace bb::test
