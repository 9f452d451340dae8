#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSetup.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace bb {
namespace {

constexpr int islands = 20;
constexpr int islandTiles = 50; // wide, two tiles deep: 100 tiles an island, 2,000 in all
constexpr int bodiesPerIsland = 10;

// One island's outline, counter-clockwise so the outside is solid: with a corner at every tile
// edge, or with the straight runs merged into single edges.
Json islandOutline(int left, bool merged) {
    Json points = Json::array();
    const int stride = merged ? islandTiles : 1;
    for (int x = 0; x <= islandTiles; x += stride) {
        points.push_back({left + x, -2});
    }
    if (!merged) {
        points.push_back({left + islandTiles, -1});
    }
    for (int x = islandTiles; x >= 0; x -= stride) {
        points.push_back({left + x, 0});
    }
    if (!merged) {
        points.push_back({left, -1});
    }
    return points;
}

// Twenty islands of 50 x 2 tiles, ten bodies dropped on each, boxes and circles in turn.
Json terrainScene(bool merged) {
    Json objects = Json::array();
    for (int i = 0; i < islands; ++i) {
        const int left = i * (islandTiles + 10);
        objects.push_back({{"name", "Island"},
                           {"layer", "Ground"},
                           {"components",
                            {{{"type", "ChainCollider"},
                              {"loop", true},
                              {"points", islandOutline(left, merged)}}}}});
        for (int k = 0; k < bodiesPerIsland; ++k) {
            const bool box = k % 2 == 0;
            Json shape = box ? Json{{"type", "BoxCollider"}, {"size", {0.8, 1.6}}}
                             : Json{{"type", "CircleCollider"}, {"radius", 0.4}};
            objects.push_back(
                {{"name", "Body"},
                 {"layer", "Enemies"},
                 {"position", {left + 3 + k * 4.5, 1 + 0.3 * (k % 3)}},
                 {"components", {{{"type", "RigidBody"}, {"fixedRotation", box}}, shape}}});
        }
    }
    return objects;
}

std::filesystem::path benchData() {
    static const std::filesystem::path root = [] {
        registerPhysicsComponents();
        Log::setEcho(false);
        auto dir = std::filesystem::temp_directory_path() /
                   ("bladebow-physics-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "layers.json")
            << R"({"layers": ["Default", "Player", "Enemies", "Ground"]})";
        for (bool merged : {false, true}) {
            std::ofstream(dir / (merged ? "merged.json" : "tiled.json"))
                << Json{{"objects", terrainScene(merged)}}.dump();
        }
        return dir;
    }();
    return root;
}

struct Scene {
    World world{benchData()};
    PhysicsWorld* physics = nullptr;
    std::vector<RigidBody*> bodies;
    explicit Scene(bool merged) {
        installPhysics(world);
        physics = world.module<PhysicsWorld>();
        std::string error;
        if (!world.loadSceneFile(merged ? "merged.json" : "tiled.json", error)) {
            throw std::runtime_error(error);
        }
        bodies = world.findObjectsOfType<RigidBody>();
        for (int i = 0; i < 100; ++i) { // land and settle
            physics->physicsStep(Time::fixedDeltaTime);
        }
    }
};

// 200 bodies kept moving over the terrain (walkers, fragments, thrown things): none sleeps.
void PhysicsStep200MovingBodies(benchmark::State& state) {
    Scene scene(state.range(0) != 0);
    long step = 0;
    double box2dMs = 0;
    for (auto _ : state) {
        const float speed = (step / 50) % 2 == 0 ? 2.0f : -2.0f;
        for (RigidBody* body : scene.bodies) {
            body->setVelocity({speed, body->velocity().y});
        }
        scene.physics->physicsStep(Time::fixedDeltaTime);
        box2dMs += scene.physics->box2d().GetProfile().step;
        ++step;
    }
    // The share of the step spent inside Box2D's own Step.
    state.counters["box2d_us"] = step > 0 ? 1000.0 * box2dMs / static_cast<double>(step) : 0.0;
    state.counters["bodies"] = static_cast<double>(scene.physics->bodyCount());
    state.counters["colliders"] = static_cast<double>(scene.physics->colliderCount());
}
BENCHMARK(PhysicsStep200MovingBodies)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same terrain once the bodies have come to rest and Box2D lets them sleep.
void PhysicsStep200RestingBodies(benchmark::State& state) {
    Scene scene(state.range(0) != 0);
    for (int i = 0; i < 200; ++i) {
        scene.physics->physicsStep(Time::fixedDeltaTime);
    }
    for (auto _ : state) {
        scene.physics->physicsStep(Time::fixedDeltaTime);
    }
}
BENCHMARK(PhysicsStep200RestingBodies)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The hero's ground test and a sword segment, as run every physics step.
void PhysicsQueries(benchmark::State& state) {
    Scene scene(state.range(0) != 0);
    LayerMask ground{1u << 3};
    LayerMask enemies{1u << 2};
    float x = 3;
    for (auto _ : state) {
        benchmark::DoNotOptimize(scene.physics->overlapCircle({x, 0.2f}, 0.45f, ground));
        benchmark::DoNotOptimize(scene.physics->linecast({x, 0.8f}, {x + 1.2f, 0.8f}, enemies));
        x = x > 1000 ? 3 : x + 0.37f;
    }
}
BENCHMARK(PhysicsQueries)->Arg(0)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace bb
