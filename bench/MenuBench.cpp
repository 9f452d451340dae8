#include "engine/EngineSetup.h"
#include "engine/core/Log.h"
#include "engine/platform/Runner.h"
#include "game/GameComponents.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>

namespace bb {
namespace {

// The main menu as a run opens it: a fresh world reads the scene, its templates and the UI
// atlas, builds every view and runs the first frame's creation and start hooks.
void MenuSceneLoad(benchmark::State& state) {
    registerEngineComponents();
    registerGameComponents();
    Log::setEcho(false);
    const std::string user =
        (std::filesystem::temp_directory_path() / "bladebow-bench-menu-user").string();
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<World>(BLADEBOW_DATA_DIR, 1);
        RunOptions options;
        options.headless = true;
        options.userDir = user;
        installEngineModules(*world, options, nullptr);
        std::string error;
        world->loadBuildList(error);
        state.ResumeTiming();
        if (!world->loadScene(0, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        world->runFrame(Runner::headlessFrameSeconds);
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(MenuSceneLoad)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace bb
