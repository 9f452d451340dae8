/*
 * Turns command-line options into a run of the game and its exit code. run answers help and
 * version itself, then goes headless, where a plain loop steps the world by a fixed time, or
 * windowed, where windowedFrame is called by a loop or by the browser until it returns false. Both
 * kinds, and the random-play run, build the world through startWorld and end in the same order:
 * finish, closeTrace, writeReport. The trace stream and the report sections are shared by them as
 * members of Runner.
 */
#include "engine/platform/Runner.h"

#include "engine/EngineSetup.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/AppEvents.h"
#include "engine/platform/CrashReport.h"
#include "engine/platform/Monkey.h"
#include "engine/platform/Window.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Picture.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <limits>
#include <memory>
#include <set>
#include <thread>
#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace bb {

namespace {
// A number from lo to hi; NaN, infinities and trailing text are refused.
bool parseNumber(const char* text, double lo, double hi, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    // NaN fails both comparisons and an infinity fails one of them, given finite bounds. The test
    // of end against text refuses an empty value, and the test of *end refuses "5s".
    return end != text && *end == '\0' && out >= lo && out <= hi;
}

// Digits only, from lo to hi: no sign, no fraction, no exponent.
bool parseWholeNumber(const char* text, std::uint64_t lo, std::uint64_t hi, std::uint64_t& out) {
    // strtoull itself would skip leading spaces and take a sign, turning "-1" into a huge number.
    // This test also stops an empty string.
    if (*text < '0' || *text > '9') {
        return false;
    }
    char* end = nullptr;
    // strtoull sets errno on overflow but does not clear it on success, so an old ERANGE would
    // refuse a good number. The return value alone cannot tell: on overflow it is the largest
    // 64-bit number, which --seed accepts.
    errno = 0;
    out = std::strtoull(text, &end, 10);
    return *end == '\0' && errno != ERANGE && out >= lo && out <= hi;
}
} // namespace

std::string runOptionsHelp(const RunOptions& options) {
    const std::string userDirDefault =
        options.userDirVariable.empty()
            ? "the XDG data folder"
            : "$" + options.userDirVariable + ", else the XDG data folder";
    return "usage: " + options.appName +
           " [options]\n"
           "  --headless         no window, no audio device; simulate as fast as possible\n"
           "  --data DIR         game data folder\n"
           "  --scene N          first scene (index in data/scenes.json)\n"
           "  --frames N         stop after N frames\n"
           "  --seconds S        stop after S seconds of the run's unscaled time\n"
           "  --fps N            frames a second, 1 to 1000: headless, the simulated rate\n"
           "                     (default 60); in a window, a cap on the frame rate\n"
           "  --fixed-step       in a window, each frame advances the game by 1/fps s, as\n"
           "                     headless frames do, however long it took\n"
           "  --seed N           seed of the random draws\n"
           "  --monkey S         headless: press, touch and click at random for S seconds\n"
           "  --report FILE      write a JSON report at exit ('-' for standard output)\n"
           "  --trace FILE       write one JSON line per frame: frame, t (game clock),\n"
           "                     time_scale and the state of the game\n"
           "  --input FILE       play an input script (headless or in the window)\n"
           "  --record FILE      record the play as an input script (window only)\n"
           "  --user-dir DIR     folder of the preference store and gamepad mappings\n"
           "                     (default: " +
           userDirDefault +
           ")\n"
           "  --window WxH       window size (default 1280x720)\n"
           "  --version          print the version\n"
           "  --dev-keys         turn on the keys meant for development\n";
}

// Reads the arguments from left to right and stops at the first bad one, with the reason in error
// and the options before it already stored in out. If an option is repeated, the later value
// replaces the earlier one.
bool parseRunOptions(int argc, const char* const* argv, RunOptions& out, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument and moves i onto it, so the loop's own step lands on the next
        // option. In "--scene 3 --headless" i goes from 1 to 2 here and to 3 in the loop. The
        // value is not looked at, so one that begins with dashes is taken too.
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) {
                error = "option " + arg + " needs a value";
                return nullptr;
            }
            return argv[++i];
        };
        // The range goes into the message: the reader sees what would have been taken.
        auto refuse = [&](const char* v, const std::string& expected) {
            error = "option " + arg + ": expected " + expected + ", got '" + v + "'";
            return false;
        };
        // The result is false in two ways, both with error set: value found no argument, or
        // refuse, which returns false, wrote the message. A caller only has to return false.
        auto whole = [&](std::uint64_t lo, std::uint64_t hi, std::uint64_t& out) {
            const char* v = value();
            return v != nullptr && (parseWholeNumber(v, lo, hi, out) ||
                                    refuse(v, "a whole number from " + std::to_string(lo) + " to " +
                                                  std::to_string(hi)));
        };
        auto seconds = [&](double& out) {
            const char* v = value();
            return v != nullptr &&
                   (parseNumber(v, 0, maxRunSeconds, out) ||
                    refuse(v, "seconds from 0 to " + std::to_string(std::lround(maxRunSeconds))));
        };
        std::uint64_t number = 0;
        if (arg == "--headless") {
            out.headless = true;
        } else if (arg == "--fixed-step") {
            out.fixedStep = true;
        } else if (arg == "--help" || arg == "-h") {
            out.help = true;
        } else if (arg == "--version") {
            out.showVersion = true;
        } else if (arg == "--dev-keys") {
            out.devKeys = true;
        } else if (arg == "--data" || arg == "--report" || arg == "--input" || arg == "--record" ||
                   arg == "--user-dir" || arg == "--trace") {
            // These options share one path: the conditional below picks the member to assign to.
            // Its last arm stands for --user-dir, so a name added to the test above but not to the
            // chain would end up in userDir.
            const char* v = value();
            if (v == nullptr) {
                return false;
            }
            (arg == "--data"     ? out.dataDir
             : arg == "--report" ? out.reportFile
             : arg == "--input"  ? out.inputFile
             : arg == "--record" ? out.recordFile
             : arg == "--trace"  ? out.traceFile
                                 : out.userDir) = v;
        } else if (arg == "--scene") {
            if (!whole(0, maxScene, number)) {
                return false;
            }
            out.scene = static_cast<int>(number);
        } else if (arg == "--frames") {
            if (!whole(0, maxRunFrames, number)) {
                return false;
            }
            out.frames = static_cast<long>(number);
        } else if (arg == "--seconds" || arg == "--monkey") {
            // Parsed into a local first, so the optional is set only by a good value. A given 0 is
            // therefore different from an option that was left out.
            double s = 0;
            if (!seconds(s)) {
                return false;
            }
            (arg == "--seconds" ? out.seconds : out.monkeySeconds) = s;
        } else if (arg == "--fps") {
            if (!whole(1, Runner::maxFps, number)) {
                return false;
            }
            out.fps = static_cast<int>(number);
        } else if (arg == "--seed") {
            // The bounds cover the whole type, so the number can go straight into the option
            // without a narrowing cast.
            if (!whole(0, std::numeric_limits<std::uint64_t>::max(), out.seed)) {
                return false;
            }
        } else if (arg == "--window") {
            const char* v = value();
            if (v == nullptr) {
                return false;
            }
            const std::string size = v;
            const auto x = size.find('x');
            std::uint64_t w = 0;
            std::uint64_t h = 0;
            // For "800x600" x is 3 and the parts are "800" and "600"; "800x600x2" fails because
            // "600x2" has trailing text. The npos test has to come first, as there is nothing to
            // split without an 'x'.
            if (x == std::string::npos ||
                !parseWholeNumber(size.substr(0, x).c_str(), 320, maxWindowSide, w) ||
                !parseWholeNumber(size.substr(x + 1).c_str(), 180, maxWindowSide, h)) {
                error = "option --window: expected WIDTHxHEIGHT, from 320x180 to " +
                        std::to_string(maxWindowSide) + "x" + std::to_string(maxWindowSide);
                return false;
            }
            out.windowWidth = static_cast<int>(w);
            out.windowHeight = static_cast<int>(h);
        } else {
            error = "unknown option '" + arg + "' (try --help)";
            return false;
        }
    }
    // Rules about pairs of options wait until the loop is done, so "--monkey 60 --headless" works
    // in either order.
    if (out.monkeySeconds && !out.headless) {
        error = "option --monkey plays headless only; add --headless";
        return false;
    }
    if (out.headless && !out.recordFile.empty()) {
        error = "option --record needs a window; it cannot be used with --headless";
        return false;
    }
    return true;
}

// A folder given on the command line wins; the environment variable is passed on only when there
// is none.
std::filesystem::path userFolder(const RunOptions& options) {
    return options.userDir.empty() ? userDataDir(options.appName, options.userDirVariable)
                                   : std::filesystem::path(options.userDir);
}

std::string windowTitle(const RunOptions& options) {
    return options.windowTitle.empty() ? options.appName : options.windowTitle;
}

void Runner::returnFreedMemory(const World& world) {
    // Big blocks go back when freed, but the heaps keep what a load's many small ones (parsed
    // documents, file bytes) leave free, 1 to 2 MiB a level. Once a new scene is in and its
    // sheets are decoded, that memory goes back to the system, once per scene, never in the
    // middle of play.
    if (world.scenesBuilt() == scenesTrimmed_ || Picture::decodesInFlight() > 0) {
        return;
    }
    // The mark moves only when the trim is due now. While decodes are in flight it stays behind,
    // so a later frame tries again, and two scenes built in between share one trim.
    scenesTrimmed_ = world.scenesBuilt();
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

// Exit codes of a run: 0 for success, 2 when the script, the scene or the recording could not be
// started, 3 when the trace or the report could not be written, 4 when the window did not open,
// and 5 when the random play failed its limits.
int Runner::run(const RunOptions& options) {
    if (options.help) {
        std::cout << runOptionsHelp(options);
        return 0;
    }
    if (options.showVersion) {
        std::cout << options.appName << " " << options.version << "\n";
        return 0;
    }
    // Set before a world exists, so the first load already allocates under the fixed threshold.
    keepBigBlocksMapped();
    return options.headless ? runHeadless(options) : runWindowed(options);
}

void Runner::keepBigBlocksMapped() {
#ifdef __GLIBC__
    // glibc raises its mapping threshold each time a big block is freed, so after the first
    // sheet the others land in heaps, and a level's load left up to 13 MiB there at its peak.
    // A fixed threshold maps every sheet and sound on its own and unmaps it when freed. The
    // software renderer's per-frame buffers are pieces of layers now, mostly under it.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

namespace {
// Reads the script before anything runs, so that a bad one never half-plays.
bool readScript(const RunOptions& options, InputScript& script) {
    // No script asked for counts as success. The callers then pass a null script to startWorld,
    // which leaves the input alone.
    if (options.inputFile.empty()) {
        return true;
    }
    std::string error;
    if (!loadInputScript(options.inputFile, script, error)) {
        Log::line(error);
        return false;
    }
    return true;
}
} // namespace

// Brings a new world to its first scene. The order matters: the engine's modules go in first, then
// setup_ may add to them, and only then is a scene started that may use both. A failure is logged
// here; the callers write a report with a wall time of 0 and return 2.
bool Runner::startWorld(World& world, const RunOptions& options, Window* window,
                        InputScript* script) {
    installEngineModules(world, options, window);
    if (setup_) {
        setup_(world, options);
    }
    std::string error;
    if (!world.loadBuildList(error) || !world.startScene(options.scene, error)) {
        Log::line(error);
        return false;
    }
    // The script is moved out of the caller's object, which must not be used again. It starts only
    // once the scene has started.
    if (auto* input = world.module<Input>(); input != nullptr && script != nullptr) {
        input->playScript(std::move(*script));
    }
    return true;
}

// Ends the recording and writes out the preferences while the world still exists. The callers do
// this before writeReport, which reads the same world.
void Runner::finish(World& world) {
    if (auto* input = world.module<Input>()) {
        input->stopRecording();
    }
    if (auto* prefs = world.module<Prefs>()) {
        prefs->flush();
    }
}

namespace {
// Resident memory of this process, from the kernel's count of its pages.
double residentMb() {
    // Both stay 0 where the file cannot be opened, so the result is 0 rather than an error. The
    // second field counts resident pages: 25600 pages of 4096 bytes are 100 MB.
    long pages = 0;
    long resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) /
           (1024.0 * 1024.0);
}
} // namespace

// Runs random play and judges it by new error lines and memory growth. The first quarter of the
// frames is warm-up: 60 seconds at 60 frames a second make 3600 frames, of which 900 set the
// memory level that the rest is measured against. A game that quits is replaced by a new one, and
// the count of frames goes on.
int Runner::runMonkey(const RunOptions& options) {
    const auto started = std::chrono::steady_clock::now();
    const int fps = options.fps.value_or(defaultFps);
    const long frames = std::lround(*options.monkeySeconds * fps);
    const long warmUp = frames / 4;
    // The log's count is not reset for a run, so only the difference at the end belongs to this
    // one.
    const std::size_t errorsBefore = Log::written(LogLevel::Error);
    Monkey monkey(options.seed);
    std::set<int> scenes;
    double warmMb = 0;
    double peakMb = 0;
    // Starts at -1 because the first world also goes through the increment below, which makes it
    // restart 0.
    int restarts = -1;
    long frame = 0;
    std::unique_ptr<World> world;
    while (frame < frames) {
        if (!world || world->quitRequested()) {
            world.reset(); // the old game lets its user folder go before the new one starts
            // Each new game gets its own seed: with --seed 7 the first world uses 7 and the one
            // after a quit uses 8.
            world = std::make_unique<World>(options.dataDir, options.seed + ++restarts);
            if (!startWorld(*world, options, nullptr, nullptr)) {
                writeReport(*world, options, 0);
                return 2;
            }
        }
        monkey.step(*world);
        world->runFrame(headlessFrameSecondsFor(options));
        returnFreedMemory(*world);
        traceFrame(*world);
        scenes.insert(world->activeSceneIndex());
        // Memory is read once per simulated second, and on the last frame, so that a run shorter
        // than a second still has a sample. At 60 frames a second, frames 60 to 900 of 3600 feed
        // warmMb and the later ones feed peakMb.
        if (++frame % fps == 0 || frame == frames) {
            const double mb = residentMb();
            (frame <= warmUp ? warmMb : peakMb) = std::max(frame <= warmUp ? warmMb : peakMb, mb);
        }
    }
    finish(*world);
    // Memory that shrank after the warm-up counts as no growth. With 80 MB warm and a later peak
    // of 95 MB the growth is 15 MB.
    const double growth = std::max(0.0, peakMb - warmMb);
    const std::size_t errors = Log::written(LogLevel::Error) - errorsBefore;
    const bool passed = errors == 0 && growth <= monkeyGrowthLimitMb;
    // Kept in a member so that writeReport can add it to the report. The set lists each visited
    // scene once, in ascending order.
    monkeyReport_ = {{"seconds", *options.monkeySeconds},
                     {"events", monkey.events()},
                     {"scenes", scenes},
                     {"restarts", restarts},
                     {"error_lines", errors},
                     {"warm_mb", warmMb},
                     {"peak_mb", std::max(warmMb, peakMb)},
                     {"growth_mb", growth},
                     {"passed", passed}};
    if (!passed) {
        std::cerr << "monkey: " << errors << " error lines, memory grew " << growth
                  << " MB after the warm-up (limit " << monkeyGrowthLimitMb << ")\n";
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const bool traced = closeTrace(options);
    const bool reported = writeReport(*world, options, wall);
    // A failed verdict outranks a file that could not be written: 5 first, then 3, and 0 only when
    // all went well.
    return !passed ? 5 : reported && traced ? 0 : 3;
}

// Runs without a window for a number of frames fixed in advance. The script is read and the trace
// opened before the world is built, so a bad path ends the run early. Random play branches off
// first and does not read an input script.
int Runner::runHeadless(const RunOptions& options) {
    if (options.monkeySeconds) {
        return openTrace(options) ? runMonkey(options) : 3;
    }
    const auto started = std::chrono::steady_clock::now();
    InputScript script;
    if (!readScript(options, script)) {
        return 2;
    }
    if (!openTrace(options)) {
        return 3;
    }
    World world(options.dataDir, options.seed);
    if (!startWorld(world, options, nullptr, options.inputFile.empty() ? nullptr : &script)) {
        writeReport(world, options, 0);
        return 2;
    }
    const float frameSeconds = headlessFrameSecondsFor(options);
    // Ten simulated seconds unless told otherwise, 600 frames at a rate of 60. When both limits
    // are given, --frames wins over --seconds; 2.5 seconds at 60 are 150 frames.
    long frames = 10L * options.fps.value_or(defaultFps);
    if (options.frames) {
        frames = *options.frames;
    } else if (options.seconds) {
        // Counted in frames, not by summing them: a float sum drifts from the exact count.
        frames = std::lround(*options.seconds * options.fps.value_or(defaultFps));
    }
    for (long i = 0; i < frames && !world.quitRequested(); ++i) {
        world.runFrame(frameSeconds);
        returnFreedMemory(world);
        traceFrame(world);
    }
    finish(world);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const bool traced = closeTrace(options);
    // writeReport stands first so that the report is still written when the trace has failed.
    return writeReport(world, options, wall) && traced ? 0 : 3;
}

// All that must last from one windowed frame to the next. The world is declared after the window,
// so it is destroyed first, while the window still exists. It is optional because it can only be
// built once the window has opened.
struct Runner::WindowedRun {
    using Clock = std::chrono::steady_clock;

    // A copy, since in a browser the frames outlive the call that received the options.
    const RunOptions options;
    Clock::time_point started = Clock::now();
    InputScript script;
    Window window;
    std::optional<World> world;
    Clock::duration period{};
    bool paced = false;
    // last is when the previous frame began and gives the time step; nextFrame is the deadline the
    // pacing sleeps towards.
    Clock::time_point last, nextFrame;
    long frame = 0;
};

// Opens the window, starts the world and then the frames. Each step that fails returns its exit
// code, and the run object cleans up what was built. A report is written only for failures after
// the world exists, because it is made from the world.
int Runner::runWindowed(const RunOptions& options) {
    // On the heap: in a browser the frames run after this function has returned.
    std::unique_ptr<WindowedRun> run(new WindowedRun{.options = options});
    if (!readScript(options, run->script)) {
        return 2;
    }
    if (!openTrace(options)) {
        return 3;
    }
    Window& window = run->window;
    std::string error;
    if (!window.open(windowTitle(options), options.windowWidth, options.windowHeight, error)) {
        Log::line(error);
        return 4;
    }
#ifndef __EMSCRIPTEN__
    // A page's icon is the one its HTML names.
    if (!options.iconFile.empty()) {
        window.setIcon(std::filesystem::path(options.dataDir) / options.iconFile);
    }
#endif
    World& world = run->world.emplace(options.dataDir, options.seed);
    if (!startWorld(world, options, &window, options.inputFile.empty() ? nullptr : &run->script)) {
        writeReport(world, options, 0);
        return 2;
    }
    auto* input = world.module<Input>();
    // Comes after startWorld, which installs the modules looked up here.
    window.attach(input, world.module<AppEvents>());
    if (input != nullptr) {
        window.startControllers(userFolder(options) / "gamecontrollerdb.txt");
        if (!options.recordFile.empty() && !input->startRecording(options.recordFile, error)) {
            Log::line(error);
            writeReport(world, options, 0);
            return 2;
        }
    }
    // Without vsync the loop would spin as fast as it can draw: it keeps to the display's
    // rate instead, unless --fps sets one.
    const int cap = options.fps ? *options.fps : window.vsync() ? 0 : window.refreshRate();
    // A cap of 0 means no pacing, which is the case with vsync and no --fps. A cap of 50 gives a
    // period of 20 ms; the test below keeps a cap of 0 from dividing.
    run->paced = cap > 0;
    run->period = std::chrono::duration_cast<WindowedRun::Clock::duration>(
        std::chrono::duration<double>(cap > 0 ? 1.0 / cap : 0.0));
    // Set after loading, so the first frame does not count the load as time passed in the game.
    run->last = run->nextFrame = WindowedRun::Clock::now();
#ifdef __EMSCRIPTEN__
    // The browser calls each frame when the display wants one; the page never blocks.
    static std::pair<Runner*, std::unique_ptr<WindowedRun>> page;
    // Moved into static storage because the callback is a plain function pointer and can capture
    // nothing.
    page = {this, std::move(run)};
    // A rate of 0 leaves the timing to the browser's animation frames. The final true makes the
    // call not return here, so the end of the run is handled in the callback, which passes the
    // exit code on.
    emscripten_set_main_loop(
        [] {
            if (!page.first->windowedFrame(*page.second)) {
                emscripten_cancel_main_loop();
                emscripten_force_exit(page.first->endWindowed(*page.second));
            }
        },
        0, true);
    return 0;
#else
    while (windowedFrame(*run)) {
    }
    return endWindowed(*run);
#endif
}

// Runs one turn of the window's loop and returns false when the run is over. The checks for an end
// come before the events and the frame, so a limit of 0 frames runs none.
bool Runner::windowedFrame(WindowedRun& run) {
    using Clock = WindowedRun::Clock;
    const RunOptions& options = run.options;
    Window& window = run.window;
    World& world = *run.world;
    if (window.closeRequested() || world.quitRequested()) {
        return false;
    }
    // Set before the frame runs, so a crash inside it names the scene that was active when it
    // began.
    CrashReport::setScene(world.activeSceneIndex());
    // Turns spent asleep return before the counter goes up, so they do not use up --frames.
    if (options.frames && run.frame >= *options.frames) {
        return false;
    }
    // The same clock as a headless run's: unscaled seconds the game was given. The
    // tolerance absorbs the float sum of the frames.
    if (options.seconds && world.time().unscaledTime() >= *options.seconds - 1e-6) {
        return false;
    }
    window.pollEvents();
    if (window.sleeping()) {
#ifndef __EMSCRIPTEN__
        // Hidden or in the background: block on the event queue instead of spinning,
        // and let no time pass for the game.
        window.waitEvents(250);
#endif
        // Both clocks move on while asleep. Otherwise the first frame after waking would take the
        // sleep as elapsed time, and the pacing would find its deadline long past.
        run.last = run.nextFrame = Clock::now();
        return true;
    }
    // Read after the events, so time spent handling them counts towards this frame. After a stall
    // of 3 seconds the game still advances by only 0.1, and with --fixed-step the measured time is
    // not used at all.
    const auto now = Clock::now();
    // A long stall (a dragged window) must not fast-forward the game.
    const float dt = options.fixedStep
                         ? headlessFrameSecondsFor(options)
                         : std::min(0.1f, std::chrono::duration<float>(now - run.last).count());
    run.last = now;
    world.runFrame(dt);
    returnFreedMemory(world);
    traceFrame(world);
    window.present();
    ++run.frame;
#ifndef __EMSCRIPTEN__
    if (run.paced) {
        // Paced from deadlines, so sleep overshoot does not pile up; a late frame resets
        // the pace instead of rushing the next ones to catch up.
        run.nextFrame += run.period;
        // With a period of 20 ms and a deadline moved to 120, a frame done at 113 sleeps until
        // 120. Waking at 121 still leaves the next deadline at 140. A frame done at 150 moves the
        // deadline to 150, and the next one is 170.
        if (const auto after = Clock::now(); run.nextFrame < after) {
            run.nextFrame = after;
        } else {
            std::this_thread::sleep_until(run.nextFrame);
        }
    }
#endif
    return true;
}

// The trace is closed before the report is written, and a failure of either gives 3, but neither
// stops the other.
int Runner::endWindowed(WindowedRun& run) {
    finish(*run.world);
    const double wall =
        std::chrono::duration<double>(WindowedRun::Clock::now() - run.started).count();
    const bool traced = closeTrace(run.options);
    return writeReport(*run.world, run.options, wall) && traced ? 0 : 3;
}

bool Runner::openTrace(const RunOptions& options) {
    // A run that failed to start left its trace open; this one must not write to it.
    trace_ = std::ofstream();
    // Without a file the stream stays closed, which is how traceFrame and closeTrace know that
    // there is nothing to do.
    if (options.traceFile.empty()) {
        return true;
    }
    trace_.open(options.traceFile, std::ios::binary | std::ios::trunc);
    if (!trace_) {
        Log::line("cannot write the trace to " + options.traceFile + ": " + std::strerror(errno));
        return false;
    }
    return true;
}

void Runner::traceFrame(World& world) {
    if (!trace_.is_open()) {
        return;
    }
    const Time& time = world.time();
    Json line = {
        {"frame", time.frameCount()}, {"t", time.time()}, {"time_scale", time.timeScale()}};
    // The sections run in the order they are stored and write into the same object, so one that
    // reuses a key replaces the earlier value.
    for (const auto& section : traceSections_) {
        section(world, line);
    }
    // An indent of -1 keeps the object on one line, as the format of one line per frame needs. The
    // replace handler stops bad UTF-8 in a value from throwing in the middle of the run.
    trace_ << line.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
}

bool Runner::closeTrace(const RunOptions& options) {
    if (!trace_.is_open()) {
        return true;
    }
    // Closing writes out what is still buffered. The stream keeps its failed state, so the one
    // test below also catches a write that went wrong in an earlier frame.
    trace_.close();
    if (!trace_) {
        Log::line("cannot write the trace to " + options.traceFile);
        return false;
    }
    return true;
}

// Builds the report from the world as it stands and returns false only when the file could not be
// written. It also serves runs that failed to start, so modules may be absent and each is tested
// before use.
bool Runner::writeReport(World& world, const RunOptions& options, double wallSeconds) {
    if (options.reportFile.empty()) {
        return true;
    }
    Json report;
    report["scene"] = world.activeSceneIndex();
    report["data"] = options.dataDir;
    report["frames"] = world.time().frameCount();
    report["simulated_seconds"] = world.time().time();
    report["wall_seconds"] = wallSeconds;
    report["objects"] = world.objectCount();
    if (const auto* prefs = world.module<Prefs>()) {
        report["prefs"] = prefs->toJson();
    }
    if (const auto* input = world.module<Input>(); input != nullptr && !options.inputFile.empty()) {
        report["input_script"] = {{"file", options.inputFile},
                                  {"finished", input->scriptFinished()}};
    }
    // Sections come after the fields above and may replace them; the random-play result and the
    // log are set later and so win over a section that uses their names.
    for (const auto& section : sections_) {
        section(world, report);
    }
    // Null until runMonkey has reached its verdict, so a normal run has no such entry.
    if (!monkeyReport_.is_null()) {
        report["monkey"] = monkeyReport_;
    }
    report["log"] = Log::lines();
    // Log lines may quote bad input byte for byte: show what is not UTF-8 as replacement marks.
    const std::string text = report.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    // A single dash sends the report to standard output, and no file of that name is made.
    if (options.reportFile == "-") {
        std::cout << text;
        return true;
    }
    std::ofstream out(options.reportFile, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) {
        std::cerr << "cannot write the report to " << options.reportFile << "\n";
        return false;
    }
    return true;
}

} // namespace bb
