#pragma once

#include "engine/core/World.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace bb {

struct RunOptions {
    bool headless = false;
    bool help = false;
    std::string dataDir;
    int scene = 0;
    std::optional<long> frames;
    std::optional<double> seconds;
    std::uint64_t seed = 1;
    std::string reportFile;
    std::string inputFile;
    std::string recordFile;
    int windowWidth = 1280;
    int windowHeight = 720;
};

/// Parses the command line; false with an error for anything it does not understand.
bool parseRunOptions(int argc, const char* const* argv, RunOptions& out, std::string& error);
const char* runOptionsHelp();

/// Runs the game: headless (as fast as it can, no window, no audio device) or in a window.
class Runner {
  public:
    /// Adds keys to the report written at exit.
    using ReportSection = std::function<void(World&, Json& report)>;
    /// Prepares a new world before its first scene (modules, scene loaders).
    using WorldSetup = std::function<void(World&, const RunOptions&)>;

    void addReportSection(ReportSection section) { sections_.push_back(std::move(section)); }
    void setWorldSetup(WorldSetup setup) { setup_ = std::move(setup); }
    /// Returns the process exit code.
    int run(const RunOptions& options);

    static constexpr float headlessFrameSeconds = 1.0f / 60.0f;

  private:
    bool startWorld(World& world, const RunOptions& options, class Window* window);
    int runHeadless(const RunOptions& options);
    int runWindowed(const RunOptions& options);
    bool writeReport(World& world, const RunOptions& options, double wallSeconds);

    std::vector<ReportSection> sections_;
    WorldSetup setup_;
};

} // namespace bb
