#include "engine/EngineSetup.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/platform/Runner.h"
#include "game/GameComponents.h"
#include "game/enemies/EnemyInsanstiate.h"
#include "game/enemies/PatrolEnemy.h"
#include "game/level/FinishLevelScript.h"
#include "game/level/LevelScenes.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>

namespace bb {
namespace {

std::unique_ptr<World> levelWorld() {
    static const bool once = [] {
        registerEngineComponents();
        registerGameComponents();
        Log::setEcho(false);
        return true;
    }();
    (void)once;
    auto world = std::make_unique<World>(BLADEBOW_DATA_DIR, 3);
    RunOptions options;
    options.headless = true;
    // The hero saves its revive point: keep that out of the player's own folder.
    options.userDir = (std::filesystem::temp_directory_path() / "bladebow-bench-user").string();
    installEngineModules(*world, options, nullptr);
    addLevelSceneLoader(*world);
    std::string error;
    world->loadBuildList(error);
    return world;
}

// Loading the level-1 scene from its Tiled map (the map file already read once, as on a
// restart; the first load of a run also reads and checks it).
void LevelOneLoad(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto world = levelWorld();
        std::string error;
        world->data().json("levels/level01.tmj", error);
        state.ResumeTiming();
        world->loadScene(1, error);
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(LevelOneLoad)->Unit(benchmark::kMillisecond);

// Level 1 headless with the hero running and jumping: physics, hooks, animators, camera and
// parallax, no drawing. Reports simulated frames per second of one core.
void LevelOneFrames(benchmark::State& state) {
    auto world = levelWorld();
    std::string error;
    world->loadScene(1, error);
    InputScript script;
    loadInputScript(std::filesystem::path(BLADEBOW_SOURCE_DIR) / "bench/level01_run.txt", script,
                    error);
    world->module<Input>()->playScript(std::move(script));
    std::int64_t frames = 0;
    for (auto _ : state) {
        world->runFrame(1.0f / 60.0f);
        ++frames;
    }
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(LevelOneFrames)->Iterations(3600);

// Every level of the build list that is a Tiled map: its load (as LevelOneLoad), and a minute of
// headless frames with all its enemies awake and the hero standing at the start.
bool isLevel(World& world, int scene) {
    std::string error;
    return scene < world.sceneCount() && world.loadScene(scene, error) &&
           world.findObjectsOfType<FinishLevelScript>().size() == 1;
}

void LevelLoad(benchmark::State& state) {
    const int scene = static_cast<int>(state.range(0));
    if (!isLevel(*levelWorld(), scene)) {
        state.SkipWithError("not a level");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto world = levelWorld();
        std::string error;
        world->data().json(world->sceneFile(scene), error);
        state.ResumeTiming();
        world->loadScene(scene, error);
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(LevelLoad)->DenseRange(1, 10)->Unit(benchmark::kMillisecond);

void LevelFramesAllAwake(benchmark::State& state) {
    auto world = levelWorld();
    const int scene = static_cast<int>(state.range(0));
    if (!isLevel(*world, scene)) {
        state.SkipWithError("not a level");
        return;
    }
    int awake = 0;
    for (EnemyInsanstiate* spawner : world->findObjectsOfType<EnemyInsanstiate>()) {
        for (const Ref<GameObject>& enemy : spawner->Enemies) {
            if (enemy) {
                enemy->setActive(true);
            }
        }
        if (spawner->Enemy) {
            spawner->Enemy->setActive(true);
        }
    }
    for (auto* enemy : world->findObjectsOfType<Enemy_Class>()) {
        awake += enemy->gameObject().activeInHierarchy() ? 1 : 0;
    }
    std::int64_t frames = 0;
    for (auto _ : state) {
        world->runFrame(1.0f / 60.0f);
        ++frames;
    }
    state.counters["enemies_awake"] = awake;
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(LevelFramesAllAwake)->DenseRange(1, 10)->Iterations(3600);

// A hundred awake enemies of the three kinds spread along level 1, each pacing three units
// with its animator running: the cost of one whole headless frame.
void HundredEnemiesFrame(benchmark::State& state) {
    auto world = levelWorld();
    std::string error;
    world->loadScene(1, error);
    const char* kinds[] = {"Enemy_Swordman", "Enemy_Archer", "Enemy_Snake"};
    for (int i = 0; i < 100; ++i) {
        const float x = 3 + static_cast<float>(i) * 1.55f;
        Ref<GameObject> object = world->instantiate(TemplateRef{kinds[i % 3]}, {x, 3, 0});
        auto* enemy = object->getComponent<PatrolEnemy>();
        for (float end : {x - 1.5f, x + 1.5f}) {
            GameObject& point = world->createObject("Waypoint");
            point.transform().setLocalPosition({end, 3, 0});
            enemy->points.emplace_back(&point);
        }
    }
    for (int i = 0; i < 60; ++i) {
        world->runFrame(1.0f / 60.0f);
    }
    for (auto _ : state) {
        world->runFrame(1.0f / 60.0f);
    }
}
BENCHMARK(HundredEnemiesFrame)->Unit(benchmark::kMicrosecond)->Iterations(3000);

} // namespace
} // namespace bb
