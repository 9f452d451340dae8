/*
 * Sets up the run options and hands them to the Runner, whose result is the exit status. The steps
 * go in order: built-in options, command line, crash report, component registration, trace
 * sections, world setup, then the run. A command line that can't be parsed ends the program before
 * the later steps.
 */
#include "engine/EngineSetup.h"
#include "engine/platform/CrashReport.h"
#include "engine/platform/InstallLayout.h"
#include "engine/platform/Runner.h"
#include "game/GameComponents.h"
#include "game/GameReport.h"
#include "game/enemies/BossReport.h"
#include "game/level/LevelScenes.h"
#include "game/level/TerrainReport.h"
#include "game/menus/Reset.h"

#include <iostream>

int main(int argc, char** argv) {
    bb::RunOptions options;
    options.appName = "bladebow";
    options.windowTitle = "Bladebow";
    options.userDirVariable = "BLADEBOW_USER_DIR";
    options.version = BLADEBOW_VERSION;
    options.iconFile = "sprites/ui/icon.png";
    options.dataDir = bb::installedDataDir(bb::programDir(), options.appName, BLADEBOW_DATA_DIR);
    std::string error;
    if (!bb::parseRunOptions(argc, argv, options, error)) {
        const std::string help = bb::runOptionsHelp(options);
        // Prints the error and only the first line of the help.
        std::cerr << error << "\n" << help.substr(0, help.find('\n')) << " (try --help)\n";
        return 64;
    }
#if !defined(__SANITIZE_ADDRESS__)
    // Test runs are headless and leave no files behind; the sanitizers report crashes their way.
    if (!options.headless) {
        // The folder comes from the options, so this has to follow the parsing.
        bb::CrashReport::install(bb::userFolder(options) / "crash-report.txt",
                                 options.appName + " " + options.version);
    }
#endif
    bb::registerEngineComponents();
    bb::registerGameComponents();
    bb::Runner runner;
    bb::addGameReport(runner);
    bb::addTerrainReport(runner);
    bb::addBossReport(runner);
    // The option can only switch the keys on; without it the value already set stays.
    bb::Reset::developmentKeys = bb::Reset::developmentKeys || options.devKeys;
    runner.setWorldSetup([](bb::World& world, const bb::RunOptions&) {
        bb::addLevelSceneLoader(world);
        // A scene whose data still downloads (in a browser) shows the level loading screen.
        world.setDataWaitScreen(bb::TemplateRef{"Loading_UI"});
    });
    return runner.run(options);
}
