#include "engine/EngineSetup.h"
#include "engine/platform/Runner.h"
#include "game/GameComponents.h"
#include "game/GameReport.h"
#include "game/level/LevelScenes.h"
#include "game/level/TerrainReport.h"

#include <iostream>

int main(int argc, char** argv) {
    bb::RunOptions options;
    options.appName = "bladebow";
    options.windowTitle = "Bladebow";
    options.userDirVariable = "BLADEBOW_USER_DIR";
    options.dataDir = BLADEBOW_DATA_DIR;
    std::string error;
    if (!bb::parseRunOptions(argc, argv, options, error)) {
        std::cerr << error << "\n";
        return 64;
    }
    bb::registerEngineComponents();
    bb::registerGameComponents();
    bb::Runner runner;
    bb::addGameReport(runner);
    bb::addTerrainReport(runner);
    runner.setWorldSetup(
        [](bb::World& world, const bb::RunOptions&) { bb::addLevelSceneLoader(world); });
    return runner.run(options);
}
