#include "engine/EngineSetup.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Runner.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace bb {
namespace {

class BenchA : public Component {
  public:
    float speed = 0;
    static void describe(TypeBuilder<BenchA>& t) { t.field("speed", &BenchA::speed); }
};
class BenchB : public Component {
  public:
    int count = 0;
    static void describe(TypeBuilder<BenchB>& t) { t.field("count", &BenchB::count); }
};
class BenchC : public Component {
  public:
    bool flag = false;
    static void describe(TypeBuilder<BenchC>& t) { t.field("flag", &BenchC::flag); }
};
class Rare : public Component {};

std::filesystem::path benchData() {
    static const std::filesystem::path root = [] {
        Registry::global().add<BenchA>("BenchA");
        Registry::global().add<BenchB>("BenchB");
        Registry::global().add<BenchC>("BenchC");
        Log::setEcho(false);
        auto dir =
            std::filesystem::temp_directory_path() / ("bladebow-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        Json objects = Json::array();
        for (int i = 0; i < 10000; ++i) {
            objects.push_back({{"name", "Object" + std::to_string(i)},
                               {"position", {i * 0.5, 0}},
                               {"components",
                                {{{"type", "BenchA"}, {"speed", 1.5}},
                                 {{"type", "BenchB"}, {"count", i}},
                                 {{"type", "BenchC"}, {"flag", true}}}}});
        }
        std::ofstream(dir / "big.json") << Json{{"objects", objects}}.dump();
        return dir;
    }();
    return root;
}

// Load and start a scene of 10,000 objects with three components each. The file is parsed
// before timing (SceneParse10k measures that); "checked" is the first load of a file in a run
// (structure checked and compiled), "cached" every later load of it.
void SceneLoad10k(benchmark::State& state, bool cached) {
    std::string error;
    std::size_t objects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<World>(benchData());
        world->data().json("big.json", error);
        if (cached) {
            world->sceneBlueprint("big.json", error);
        }
        state.ResumeTiming();
        world->loadSceneFile("big.json", error);
        world->runPendingStarts();
        state.PauseTiming();
        objects = world->objectCount();
        world.reset();
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(objects);
}
void SceneLoad10kChecked(benchmark::State& s) {
    SceneLoad10k(s, false);
}
void SceneLoad10kCached(benchmark::State& s) {
    SceneLoad10k(s, true);
}
BENCHMARK(SceneLoad10kChecked)->Unit(benchmark::kMillisecond);
BENCHMARK(SceneLoad10kCached)->Unit(benchmark::kMillisecond);

void SceneParse10k(benchmark::State& state) {
    for (auto _ : state) {
        World world(benchData());
        std::string error;
        benchmark::DoNotOptimize(world.data().json("big.json", error));
    }
}
BENCHMARK(SceneParse10k)->Unit(benchmark::kMillisecond);

// Searches cost the number of matches: ten tagged objects and ten of a rare component, in a
// scene of 1,000 or 100,000 objects.
void Search(benchmark::State& state, bool byTag) {
    World world(benchData());
    for (int i = 0; i < state.range(0); ++i) {
        GameObject& o = world.createObject("Filler");
        if (i % (state.range(0) / 10) == 0) {
            o.setTag("Enemy");
            o.addComponent<Rare>();
        }
    }
    for (auto _ : state) {
        if (byTag) {
            benchmark::DoNotOptimize(world.findWithTag("Enemy"));
        } else {
            benchmark::DoNotOptimize(world.findObjectsOfType<Rare>());
        }
    }
}
void SearchByTag(benchmark::State& s) {
    Search(s, true);
}
void SearchByType(benchmark::State& s) {
    Search(s, false);
}
BENCHMARK(SearchByTag)->Arg(1000)->Arg(100000);
BENCHMARK(SearchByType)->Arg(1000)->Arg(100000);

class Sleeper : public Component {
  public:
    Routine sleep() { co_await wait(1e6f); }
};

// A frame in which none of 10,000 waiting routines is due.
void WaitingRoutinesFrame(benchmark::State& state) {
    World world(benchData());
    auto* s = world.createObject("Sleepers").addComponent<Sleeper>();
    for (int i = 0; i < 10000; ++i) {
        s->startRoutine(s->sleep());
    }
    for (auto _ : state) {
        world.runFrame(1.0f / 60.0f);
    }
    state.counters["routines"] = static_cast<double>(world.routines().count());
}
BENCHMARK(WaitingRoutinesFrame)->Unit(benchmark::kMicrosecond);

class Scripted : public Component {
  public:
    float x = 0;
    void fixedUpdate() override { x += 0.01f; }
    void update() override {
        transform().setLocalPosition(
            {x, transform().localPosition().y, transform().localPosition().z});
    }
};

// One frame with one physics step of 10,000 objects that each hold two components without a
// per-frame hook, plus 50 scripted objects that have two. `engine`: a sprite and a collider
// under the engine's headless modules (physics, drawing...); else two plain components in a
// world without modules, which leaves the cost of the hook passes themselves.
void HooklessFrame(benchmark::State& state, bool engine) {
    static const bool once = [] {
        registerEngineComponents();
        Log::setEcho(false);
        return true;
    }();
    (void)once;
    World world(BLADEBOW_DATA_DIR);
    std::string error;
    Asset<Sprite> sprite;
    if (engine) {
        RunOptions options;
        options.headless = true;
        installEngineModules(world, options, nullptr);
        sprite = world.data().assets().load<Sprite>("sprites/objects/hazards.json#lava", error);
    }
    for (int i = 0; i < 10000; ++i) {
        GameObject& o = world.createObject("Block");
        o.transform().setLocalPosition(
            {static_cast<float>(i % 100), static_cast<float>(i / 100), 0});
        if (engine) {
            o.addComponent<SpriteRenderer>()->setSprite(sprite);
            o.addComponent<BoxCollider>();
        } else {
            o.addComponent<BenchA>();
            o.addComponent<BenchB>();
        }
        if (i % 200 == 0) {
            world.createObject("Scripted").addComponent<Scripted>();
        }
    }
    world.runFrame(Time::fixedDeltaTime);
    for (auto _ : state) {
        world.runFrame(Time::fixedDeltaTime);
    }
    state.counters["objects"] = static_cast<double>(world.objectCount());
}
void SpriteColliderFrame10k(benchmark::State& s) {
    HooklessFrame(s, true);
}
void HooklessFrame10k(benchmark::State& s) {
    HooklessFrame(s, false);
}
BENCHMARK(SpriteColliderFrame10k)->Unit(benchmark::kMicrosecond);
BENCHMARK(HooklessFrame10k)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace bb
