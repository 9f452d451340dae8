/*
 * Times how long it takes to build the draw list for one camera view over a world of 2,000
 * sprites, once with positions read directly and once through a position hook. The data folder is
 * made once per process and shared by both benchmarks, while each run fills its own world from a
 * fixed random seed, so both time the same scene. Only the list building sits inside the timed
 * loop; the counts are read from the last list after it.
 */
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/SpriteRenderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <unistd.h>

namespace bb {
namespace {

// The first call registers the components and writes a one-sprite data folder; later calls return
// the same path. The process id in the name keeps two runs at the same time apart.
std::filesystem::path renderBenchData() {
    static const std::filesystem::path root = [] {
        Log::setEcho(false);
        registerRenderComponents();
        auto dir = std::filesystem::temp_directory_path() /
                   ("bladebow-render-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir / "sprites");
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 96, 96, 32, SDL_PIXELFORMAT_RGBA32);
        IMG_SavePNG(s, (dir / "sprites/b.png").string().c_str());
        SDL_FreeSurface(s);
        std::ofstream(dir / "sprites/b.json")
            << R"({"image": "b.png", "sprites": {"box": {"rect": [0, 0, 96, 96]}}})";
        return dir;
    }();
    return root;
}

// A level ten screens long (about 196 x 11 units at 16:9) with 2,000 one-unit sprites, 300 of
// them on the screen the camera shows. Some sit under moving parents, as characters' parts do.
void DrawPreparation(benchmark::State& state, bool withHook) {
    World world(renderBenchData());
    std::string error;
    const Asset<Sprite> box = world.data().assets().load<Sprite>("sprites/b.json#box", error);
    const View view{{0, 0}, 5.5f, 1920, 1080};
    const float halfWidth = view.halfWidth();
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> onScreenX(-halfWidth + 0.5f, halfWidth - 0.5f);
    // A one-unit sprite centred 0.6 past the edge still ends 0.1 short of the screen. With a half
    // width near 9.78, centres reach 9.78 * 19, about 186.
    std::uniform_real_distribution<float> offScreenX(halfWidth + 0.6f, halfWidth * 19);
    std::uniform_real_distribution<float> anyY(-5, 5);
    std::uniform_int_distribution<int> layer(0, 2);
    std::uniform_int_distribution<int> order(-3, 3);
    GameObject* parent = nullptr;
    for (int i = 0; i < 2000; ++i) {
        const bool visible = i % 20 < 3; // 300 of 2,000
        GameObject& o = world.createObject("Sprite");
        const Vec3 at{visible ? onScreenX(rng) : offScreenX(rng), anyY(rng), 0};
        // A sprite joins the current parent only if both lie on the same side of the screen's
        // right edge.
        if (i % 4 == 1 && parent != nullptr &&
            (parent->transform().position().x < halfWidth) == (at.x < halfWidth)) {
            o.setParent(parent);
            o.transform().setPosition(at);
        } else {
            o.transform().setLocalPosition(at);
            parent = &o;
        }
        auto* r = o.addComponent<SpriteRenderer>();
        r->setSprite(box);
        r->setSortingLayer({layer(rng)});
        r->setOrder(order(rng));
    }
    // Returns the plain position, so the gap between the two benchmarks is the cost of going
    // through the hook.
    const PositionHook hook = [](GameObject& o, float) { return o.transform().position(); };
    DrawList list;
    for (auto _ : state) {
        list.build(world, view, 0.5f, withHook ? hook : PositionHook{});
        benchmark::DoNotOptimize(list.items().data());
    }
    state.counters["visible"] = static_cast<double>(list.items().size());
    state.counters["considered"] = static_cast<double>(list.considered());
}
void DrawPreparation2000(benchmark::State& s) {
    DrawPreparation(s, false);
}
void DrawPreparation2000WithHook(benchmark::State& s) {
    DrawPreparation(s, true);
}
BENCHMARK(DrawPreparation2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(DrawPreparation2000WithHook)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace bb
