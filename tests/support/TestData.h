#pragma once

#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace bb::test {

/// A throw-away data folder: write the files a test needs, then build a world over it.
class TestData {
  public:
    TestData() {
        static int counter = 0;
        root_ = std::filesystem::temp_directory_path() /
                ("bladebow-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(root_);
        write("layers.json", R"({"layers": ["Default", "Player", "Enemies", "Ground"]})");
    }
    ~TestData() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    TestData(const TestData&) = delete;
    TestData& operator=(const TestData&) = delete;

    void write(const std::string& relative, const std::string& text) const {
        const auto file = root_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    }
    const std::filesystem::path& root() const { return root_; }

  private:
    std::filesystem::path root_;
};

/// Loads a scene file into a world and fails the test with the loader's message on error.
inline bool loadScene(World& world, const std::string& file) {
    std::string error;
    const bool ok = world.loadSceneFile(file, error);
    if (!ok) {
        Log::line(error);
    }
    return ok;
}

constexpr float frame60 = 1.0f / 60.0f;

} // namespace bb::test
