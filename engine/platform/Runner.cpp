#include "engine/platform/Runner.h"

#include "engine/EngineSetup.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/AppEvents.h"
#include "engine/platform/Window.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/UserDir.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>

namespace bb {

namespace {
bool parseNumber(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end != text && *end == '\0';
}
} // namespace

const char* runOptionsHelp() {
    return "usage: bladebow [options]\n"
           "  --headless         no window, no audio device; simulate as fast as possible\n"
           "  --data DIR         game data folder\n"
           "  --scene N          first scene (index in data/scenes.json)\n"
           "  --frames N         stop after N frames\n"
           "  --seconds S        stop after S seconds of simulated time (60 frames a second)\n"
           "  --seed N           seed of the random draws\n"
           "  --report FILE      write a JSON report at exit ('-' for standard output)\n"
           "  --input FILE       play an input script (headless or in the window)\n"
           "  --record FILE      record the play as an input script (window only)\n"
           "  --user-dir DIR     folder of the preference store and gamepad mappings\n"
           "                     (default: $BLADEBOW_USER_DIR, else the XDG data folder)\n"
           "  --window WxH       window size (default 1280x720)\n";
}

bool parseRunOptions(int argc, const char* const* argv, RunOptions& out, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) {
                error = "option " + arg + " needs a value";
                return nullptr;
            }
            return argv[++i];
        };
        double number = 0;
        auto numeric = [&](double lo, double hi) {
            const char* v = value();
            if (v == nullptr) {
                return false;
            }
            if (!parseNumber(v, number) || number < lo || number > hi) {
                error = "option " + arg + ": bad value '" + v + "'";
                return false;
            }
            return true;
        };
        if (arg == "--headless") {
            out.headless = true;
        } else if (arg == "--help" || arg == "-h") {
            out.help = true;
        } else if (arg == "--data" || arg == "--report" || arg == "--input" || arg == "--record" ||
                   arg == "--user-dir") {
            const char* v = value();
            if (v == nullptr) {
                return false;
            }
            (arg == "--data"     ? out.dataDir
             : arg == "--report" ? out.reportFile
             : arg == "--input"  ? out.inputFile
             : arg == "--record" ? out.recordFile
                                 : out.userDir) = v;
        } else if (arg == "--scene") {
            if (!numeric(0, 1000)) {
                return false;
            }
            out.scene = static_cast<int>(number);
        } else if (arg == "--frames") {
            if (!numeric(0, 1e12)) {
                return false;
            }
            out.frames = static_cast<long>(number);
        } else if (arg == "--seconds") {
            if (!numeric(0, 1e9)) {
                return false;
            }
            out.seconds = number;
        } else if (arg == "--seed") {
            if (!numeric(0, 1.8e19)) {
                return false;
            }
            out.seed = static_cast<std::uint64_t>(number);
        } else if (arg == "--window") {
            const char* v = value();
            if (v == nullptr || std::sscanf(v, "%dx%d", &out.windowWidth, &out.windowHeight) != 2 ||
                out.windowWidth < 320 || out.windowHeight < 180) {
                error = "option --window: expected WIDTHxHEIGHT, at least 320x180";
                return false;
            }
        } else {
            error = "unknown option '" + arg + "' (try --help)";
            return false;
        }
    }
    if (out.headless && !out.recordFile.empty()) {
        error = "option --record needs a window; it cannot be used with --headless";
        return false;
    }
    return true;
}

std::filesystem::path userFolder(const RunOptions& options) {
    return options.userDir.empty() ? userDataDir() : std::filesystem::path(options.userDir);
}

int Runner::run(const RunOptions& options) {
    if (options.help) {
        std::cout << runOptionsHelp();
        return 0;
    }
    return options.headless ? runHeadless(options) : runWindowed(options);
}

namespace {
// Reads the script before anything runs, so that a bad one never half-plays.
bool readScript(const RunOptions& options, InputScript& script) {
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

bool Runner::startWorld(World& world, const RunOptions& options, Window* window,
                        InputScript* script) {
    installEngineModules(world, options, window);
    if (setup_) {
        setup_(world, options);
    }
    std::string error;
    if (!world.loadBuildList(error) || !world.loadScene(options.scene, error)) {
        Log::line(error);
        return false;
    }
    if (auto* input = world.module<Input>(); input != nullptr && script != nullptr) {
        input->playScript(std::move(*script));
    }
    return true;
}

void Runner::finish(World& world) {
    if (auto* input = world.module<Input>()) {
        input->stopRecording();
    }
    if (auto* prefs = world.module<Prefs>()) {
        prefs->flush();
    }
}

int Runner::runHeadless(const RunOptions& options) {
    const auto started = std::chrono::steady_clock::now();
    InputScript script;
    if (!readScript(options, script)) {
        return 2;
    }
    World world(options.dataDir, options.seed);
    if (!startWorld(world, options, nullptr, options.inputFile.empty() ? nullptr : &script)) {
        writeReport(world, options, 0);
        return 2;
    }
    long frames = 600;
    if (options.frames) {
        frames = *options.frames;
    } else if (options.seconds) {
        frames = static_cast<long>(*options.seconds / headlessFrameSeconds + 0.5);
    }
    for (long i = 0; i < frames && !world.quitRequested(); ++i) {
        world.runFrame(headlessFrameSeconds);
    }
    finish(world);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return writeReport(world, options, wall) ? 0 : 3;
}

int Runner::runWindowed(const RunOptions& options) {
    const auto started = std::chrono::steady_clock::now();
    InputScript script;
    if (!readScript(options, script)) {
        return 2;
    }
    Window window;
    std::string error;
    if (!window.open("Bladebow", options.windowWidth, options.windowHeight, error)) {
        Log::line(error);
        return 4;
    }
    World world(options.dataDir, options.seed);
    if (!startWorld(world, options, &window, options.inputFile.empty() ? nullptr : &script)) {
        writeReport(world, options, 0);
        return 2;
    }
    auto* input = world.module<Input>();
    window.attach(input, world.module<AppEvents>());
    if (input != nullptr) {
        input->startControllers(userFolder(options) / "gamecontrollerdb.txt");
        if (!options.recordFile.empty() && !input->startRecording(options.recordFile, error)) {
            Log::line(error);
            writeReport(world, options, 0);
            return 2;
        }
    }
    auto last = std::chrono::steady_clock::now();
    long frame = 0;
    while (!window.closeRequested() && !world.quitRequested()) {
        if (options.frames && frame >= *options.frames) {
            break;
        }
        window.pollEvents();
        if (window.sleeping()) {
            // Hidden or in the background: block on the event queue instead of spinning,
            // and let no time pass for the game.
            window.waitEvents(250);
            last = std::chrono::steady_clock::now();
            continue;
        }
        const auto now = std::chrono::steady_clock::now();
        // A long stall (a dragged window) must not fast-forward the game.
        const float dt = std::min(0.1f, std::chrono::duration<float>(now - last).count());
        last = now;
        world.runFrame(dt);
        window.present();
        ++frame;
    }
    finish(world);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return writeReport(world, options, wall) ? 0 : 3;
}

bool Runner::writeReport(World& world, const RunOptions& options, double wallSeconds) {
    if (options.reportFile.empty()) {
        return true;
    }
    Json report;
    report["scene"] = world.activeSceneIndex();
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
    for (const auto& section : sections_) {
        section(world, report);
    }
    report["log"] = Log::lines();
    const std::string text = report.dump(2) + "\n";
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
