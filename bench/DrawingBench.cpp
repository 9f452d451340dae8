/*
 * Times whole frames of a scripted run through level 1, including drawing and presenting. The
 * window opens first because the engine modules are given a pointer to it; then the scene and the
 * input script are loaded, and picture decoding is waited out before timing starts.
 */
#include "engine/EngineSetup.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/platform/Runner.h"
#include "engine/platform/Window.h"
#include "engine/render/Picture.h"
#include "engine/render/RenderModule.h"
#include "game/GameComponents.h"
#include "game/level/LevelScenes.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace bb {
namespace {

// Level 1 drawn at 1280x720 by the renderer a machine without a GPU gets, into an offscreen
// window: CPU per drawn frame, and the pixels filled per frame in screens (overdraw included).
void LevelOneDrawnFrames(benchmark::State& state) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    registerEngineComponents();
    registerGameComponents();
    Log::setEcho(false);
    // SDL picks its video driver when video starts, so the variable set above must be in place
    // before the window opens.
    Window window;
    std::string error;
    if (!window.open("bench", 1280, 720, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    World world(BLADEBOW_DATA_DIR, 3);
    RunOptions options;
    options.userDir = (std::filesystem::temp_directory_path() / "bladebow-bench-user").string();
    installEngineModules(world, options, &window);
    addLevelSceneLoader(world);
    world.loadBuildList(error);
    world.loadScene(1, error);
    InputScript script;
    loadInputScript(std::filesystem::path(BLADEBOW_SOURCE_DIR) / "bench/level01_run.txt", script,
                    error);
    world.module<Input>()->playScript(std::move(script));
    auto* render = world.module<RenderModule>();
    // Decoding still running in the background would otherwise add its cost to the first timed
    // frames.
    while (Picture::decodesInFlight() > 0) {
        std::this_thread::yield();
    }
    double screens = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        world.runFrame(1.0f / 60.0f);
        window.present();
        screens += render->screensFilled();
        ++frames;
    }
    state.counters["screens_filled"] = screens / static_cast<double>(frames);
}
// The count is fixed because the level moves on with each frame: 1,800 frames are always the same
// 30 seconds of play.
BENCHMARK(LevelOneDrawnFrames)->Unit(benchmark::kMillisecond)->Iterations(1800);

} // namespace
} // namespace bb
