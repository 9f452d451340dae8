#pragma once

#include "engine/EngineSetup.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Runner.h"
#include "game/GameComponents.h"
#include "game/level/LevelScenes.h"

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace bb::test {

/// A headless run of the game over its real data that keeps its saved values in `userDir`,
/// so that a later run over the same folder reads them, as after a restart.
inline std::unique_ptr<World> gameRun(const std::filesystem::path& userDir) {
    registerEngineComponents();
    registerGameComponents();
    auto world = std::make_unique<World>(BLADEBOW_DATA_DIR, 7);
    RunOptions options;
    options.headless = true;
    options.userDir = userDir.string();
    installEngineModules(*world, options, nullptr);
    return world;
}

/// A headless world over the game's real data, with every engine module, as the game runs.
class GameWorld {
  public:
    GameWorld() { setUp(); }
    /// Over another data folder, e.g. the game's own with a test map added.
    explicit GameWorld(const std::filesystem::path& data) : world(data, 7) { setUp(); }
    GameWorld(const GameWorld&) = delete;
    GameWorld& operator=(const GameWorld&) = delete;

    void setUp() {
        registerEngineComponents();
        registerGameComponents();
        RunOptions options;
        options.headless = true;
        // Tests run in parallel processes: each world keeps its saved values to itself.
        options.userDir = userDir.path.string();
        installEngineModules(world, options, nullptr);
    }

    /// A static block of ground: its top edge at `top`, from x0 to x1.
    GameObject& ground(float x0, float x1, float top) {
        GameObject& g = world.createObject("Ground");
        g.setLayer(world.data().layers().index("Ground"));
        g.transform().setLocalPosition({(x0 + x1) / 2, top - 1, 0});
        g.addComponent<BoxCollider>()->setSize({x1 - x0, 2});
        return g;
    }

    /// Loads a scene of the build list (levels as the game loads them) and plays an input
    /// script from tests/ on it. False with the loader's or the script's error.
    bool playLevel(int index, const std::string& script, std::string& error) {
        addLevelSceneLoader(world);
        InputScript events;
        if (!world.loadBuildList(error) || !world.loadScene(index, error) ||
            !loadInputScript(std::filesystem::path(BLADEBOW_SOURCE_DIR) / "tests" / script, events,
                             error)) {
            return false;
        }
        world.module<Input>()->playScript(std::move(events));
        return true;
    }

    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) {
            world.runFrame(dt);
        }
    }
    /// Exactly one physics step per call.
    void step() { world.runFrame(Time::fixedDeltaTime); }

    /// Removed after the world, whose preference store writes on its way out.
    struct UserDir {
        std::filesystem::path path = [] {
            static int counter = 0;
            return std::filesystem::temp_directory_path() /
                   ("bladebow-user-" + std::to_string(::getpid()) + "-" +
                    std::to_string(counter++));
        }();
        ~UserDir() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    } userDir;
    World world{BLADEBOW_DATA_DIR, 7};
};

} // namespace bb::test
