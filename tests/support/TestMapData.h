#pragma once

#include "engine/core/FieldCodec.h"
#include "tests/support/TestData.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>

namespace bb::test {

/// The game's data made of hard links (the data reader refuses symbolic links that leave its
/// folder), with a build list of the test's own.
struct TestMapData {
    /// One test map of tests/levels added as the last scene, as tests/levels/terrain-data
    /// makes it for the command line.
    explicit TestMapData(const std::string& map)
        : TestMapData([&map](Json& scenes) { scenes["scenes"].push_back("levels/" + map); }) {
        copyData(std::filesystem::path(BLADEBOW_SOURCE_DIR) / "tests/levels" / map,
                 root / "levels" / map);
    }
    /// The game's build list as `editScenes` leaves it (stand-ins in place of levels...).
    explicit TestMapData(const std::function<void(Json& scenes)>& editScenes) {
        namespace fs = std::filesystem;
        static int counter = 0;
        root = fs::temp_directory_path() /
               ("bladebow-map-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        const fs::path data(BLADEBOW_DATA_DIR);
        fs::create_directories(root / "levels");
        for (const auto& entry : fs::directory_iterator(data)) {
            const std::string name = entry.path().filename().string();
            if (name != "levels" && name != "scenes.json") {
                copyData(entry.path(), root / name);
            }
        }
        for (const auto& entry : fs::directory_iterator(data / "levels")) {
            copyData(entry.path(), root / "levels" / entry.path().filename());
        }
        std::ifstream in(data / "scenes.json");
        Json scenes = Json::parse(in);
        editScenes(scenes);
        index = static_cast<int>(scenes["scenes"].size()) - 1;
        std::ofstream(root / "scenes.json") << scenes.dump();
    }
    ~TestMapData() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    TestMapData(const TestMapData&) = delete;
    TestMapData& operator=(const TestMapData&) = delete;

    std::filesystem::path root;
    int index = 0;
};

} // namespace bb::test
