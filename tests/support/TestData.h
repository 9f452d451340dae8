#pragma once

#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace bb::test {

/// Copies a file or a folder of the game's data into a test folder: hard links where the file
/// system allows (quick, and no symbolic link, which the data reader refuses), else copies.
/// The copy must not be written through: replace a file by removing it first.
inline void copyData(const std::filesystem::path& from, const std::filesystem::path& to) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::create_hard_links, ec);
    if (ec) {
        fs::remove_all(to, ec);
        fs::copy(from, to, fs::copy_options::recursive);
    }
}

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

    /// Replaces the file, never writing through a hard link into the game's data.
    void write(const std::string& relative, const std::string& text) const {
        const auto file = root_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::filesystem::remove(file);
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
