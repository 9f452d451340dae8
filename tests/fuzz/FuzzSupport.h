#pragma once

// What the fuzz targets share: a private copy of the game data to write inputs into, the
// input as text, and a quiet log. A DataError is the loaders' answer to bad input; any other
// exception escapes and stops the fuzzer as a crash.

#include "engine/EngineSetup.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Runner.h"
#include "game/GameComponents.h"
#include "tests/support/TestData.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace bb::fuzz {

inline std::string text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

/// The game data, copied once per process (hard links where the file system allows), so an
/// input can be written as one of its files without touching the real folder.
inline const std::filesystem::path& dataCopy() {
    static const std::filesystem::path root = [] {
        Log::setEcho(false);
        const auto to = std::filesystem::temp_directory_path() /
                        ("bladebow-fuzz-" + std::to_string(::getpid()));
        std::filesystem::remove_all(to);
        test::copyData(BLADEBOW_DATA_DIR, to);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(dataCopy(), ignored);
        });
        return to;
    }();
    return root;
}

/// Writes the input as `relative` in the data copy (replacing, never writing through a link).
inline void writeInput(const std::string& relative, const std::string& bytes) {
    const std::filesystem::path file = dataCopy() / relative;
    std::filesystem::create_directories(file.parent_path());
    std::filesystem::remove(file);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

/// A headless world over `root` with every engine module and the game's components, as the
/// game runs; its store lives in a folder of the data copy.
inline std::unique_ptr<World> gameWorld(const std::filesystem::path& root) {
    static const bool registered = [] {
        registerEngineComponents();
        registerGameComponents();
        return true;
    }();
    (void)registered;
    auto world = std::make_unique<World>(root, 7);
    RunOptions options;
    options.headless = true;
    options.userDir = (dataCopy() / "user").string();
    installEngineModules(*world, options, nullptr);
    return world;
}

/// Builds what `load` makes as a scene (a DataError leaves nothing), then runs a few frames
/// so that it meets physics, animation and the interface.
template <class Load> void loadAndRun(World& world, Load load) {
    world.beginLoad();
    try {
        load();
    } catch (const DataError&) {
        world.endLoad(false);
        return;
    }
    world.endLoad(true);
    for (int i = 0; i < 3; ++i) {
        world.runFrame(1.0f / 60.0f);
    }
}

} // namespace bb::fuzz
