#pragma once

#include "engine/core/World.h"
#include "engine/prefs/UserDir.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace bb {

struct InputScript;
class Window;

struct RunOptions {
    /// Who is running, set by the application before parsing: the name in the usage line and
    /// of the user folder under the XDG data folder.
    std::string appName = defaultAppName;
    /// The window's title; empty: the app name.
    std::string windowTitle;
    /// An environment variable that names the user folder outright; empty: none.
    std::string userDirVariable;
    /// Printed by --version after the app name.
    std::string version;
    /// The window's icon, a picture in the data folder; empty: none.
    std::string iconFile;

    bool headless = false;
    bool help = false;
    bool showVersion = false;
    /// Keys meant for development only (such as a scene reload) work in this run.
    bool devKeys = false;
    std::string dataDir;
    int scene = 0;
    std::optional<long> frames;
    std::optional<double> seconds;
    /// Headless: simulated frames a second (default 60). In a window: a cap on the frame rate.
    std::optional<int> fps;
    /// In a window: each frame advances the game by one headless frame, whatever the clock.
    bool fixedStep = false;
    std::uint64_t seed = 1;
    /// Headless: plays random input for this many seconds instead of a script (--monkey).
    std::optional<double> monkeySeconds;
    std::string reportFile;
    std::string inputFile;
    std::string recordFile;
    /// One JSON line per frame; empty: no trace.
    std::string traceFile;
    /// Folder of the preference store and gamepad mappings; empty: userDataDir() for the
    /// app name and variable above.
    std::string userDir;
    int windowWidth = 1280;
    int windowHeight = 720;
};

/// Limits of the command line's numbers: beyond them a value is a typing slip.
inline constexpr std::uint64_t maxScene = 1000;
inline constexpr std::uint64_t maxRunFrames = 1'000'000'000;
inline constexpr double maxRunSeconds = 1e7;
inline constexpr std::uint64_t maxWindowSide = 16384;

/// Parses the command line; false with an error for anything it does not understand.
bool parseRunOptions(int argc, const char* const* argv, RunOptions& out, std::string& error);
/// The usage text, naming the application and its user folder variable; its first line is
/// the usage line shown after an error.
std::string runOptionsHelp(const RunOptions& options);
/// The folder of the player's own files for these options.
std::filesystem::path userFolder(const RunOptions& options);
/// The window's title for these options.
std::string windowTitle(const RunOptions& options);

/// Runs the game: headless (as fast as it can, no window, no audio device) or in a window.
/// An input script (--input) is read before anything runs; a bad one ends the run with
/// exit code 2. A trace file that cannot be written ends it with exit code 3 before the first
/// frame. The preference store is flushed when the run ends.
class Runner {
  public:
    /// Adds keys to the report written at exit.
    using ReportSection = std::function<void(World&, Json& report)>;
    /// Adds keys to each frame's line of the trace (--trace), after the frame ran.
    using TraceSection = std::function<void(World&, Json& line)>;
    /// Prepares a new world before its first scene (modules, scene loaders).
    using WorldSetup = std::function<void(World&, const RunOptions&)>;

    void addReportSection(ReportSection section) { sections_.push_back(std::move(section)); }
    void addTraceSection(TraceSection section) { traceSections_.push_back(std::move(section)); }
    void setWorldSetup(WorldSetup setup) { setup_ = std::move(setup); }
    /// Returns the process exit code.
    int run(const RunOptions& options);

    static constexpr int defaultFps = 60;
    static constexpr int maxFps = 1000;
    /// How much more memory than at the end of its warm-up a monkey run may hold.
    static constexpr double monkeyGrowthLimitMb = 48;
    /// Length of a headless frame at the default rate.
    static constexpr float headlessFrameSeconds = 1.0f / defaultFps;
    /// Length of a headless frame for these options (--fps).
    static float headlessFrameSecondsFor(const RunOptions& options) {
        return 1.0f / static_cast<float>(options.fps.value_or(defaultFps));
    }

  private:
    bool startWorld(World& world, const RunOptions& options, Window* window, InputScript* script);
    static void finish(World& world);
    int runHeadless(const RunOptions& options);
    /// --monkey: random play; a quit starts the game again. Fails (exit code 5) on a log line
    /// of the error level or on memory that keeps growing after the first quarter of the run.
    int runMonkey(const RunOptions& options);
    /// A run in a window between its frames.
    struct WindowedRun;
    int runWindowed(const RunOptions& options);
    /// One pass of the window's loop; false when the run is over.
    bool windowedFrame(WindowedRun& run);
    /// Flushes, writes the report and the trace; returns the exit code.
    int endWindowed(WindowedRun& run);
    bool writeReport(World& world, const RunOptions& options, double wallSeconds);
    bool openTrace(const RunOptions& options);
    /// Writes the trace line of the frame that just ran.
    void traceFrame(World& world);
    /// Big blocks (sheets, sounds) get a mapping of their own, given back when freed.
    static void keepBigBlocksMapped();
    /// After each new scene, once its sheets are decoded, gives freed memory back.
    void returnFreedMemory(const World& world);
    bool closeTrace(const RunOptions& options);

    std::vector<ReportSection> sections_;
    std::vector<TraceSection> traceSections_;
    std::ofstream trace_;
    WorldSetup setup_;
    Json monkeyReport_;
    int scenesTrimmed_ = 0;
};

} // namespace bb
