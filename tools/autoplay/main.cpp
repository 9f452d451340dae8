// The automatic player: plays a level through the keyboard until its finish, then writes the
// keys it pressed as an input script that `bladebow --headless --scene N --input SCRIPT`
// replays to the same finish.
#include "engine/core/Log.h"
#include "tools/autoplay/KeyScript.h"
#include "tools/autoplay/LevelPlay.h"
#include "tools/autoplay/Planner.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <unistd.h>

namespace {

struct Options {
    bb::LevelSetup level;
    bb::PlannerOptions planner;
    std::filesystem::path out;
    std::filesystem::path summary;
    bool quiet = false;
    bool help = false;
};

const char* const usage =
    "usage: bladebow_autoplay --scene N --out SCRIPT [options]\n"
    "  --scene N       the level's scene index (data/scenes.json)\n"
    "  --out SCRIPT    the input script to write\n"
    "  --data DIR      game data folder (default: the game's own)\n"
    "  --seed N        seed of the random draws (default 1, the game's)\n"
    "  --workers N     branches looking ahead at once (default 4)\n"
    "  --budget N      moves tried per goal before giving it up (default 300)\n"
    "  --summary FILE  write the run's figures as JSON\n"
    "  --quiet         no progress lines\n"
    "  --help          this text\n";

// Options are read in pairs of name and value, except the two flags. A repeated option overwrites
// the earlier value, and one left out keeps its default. On failure `error` holds the message and
// `out` may be partly filled.
bool parse(int argc, char** argv, Options& out, std::string& error) {
    // Set before the loop so that --data can replace it.
    out.level.data = BLADEBOW_DATA_DIR;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--quiet" || arg == "--help") {
            (arg == "--quiet" ? out.quiet : out.help) = true;
            continue;
        }
        if (i + 1 >= argc) {
            error = "option " + arg + " needs a value";
            return false;
        }
        const std::string value = argv[++i];
        char* end = nullptr;
        const long number = std::strtol(value.c_str(), &end, 10);
        // The whole text must be used up: "12x" stops at the x and "-3" is below zero, so both
        // fail. Empty text needs its own test, since strtol then leaves `end` on the terminator
        // just as after a full number.
        const bool whole = !value.empty() && *end == '\0' && number >= 0;
        if (arg == "--out") {
            out.out = value;
        } else if (arg == "--data") {
            out.level.data = value;
        } else if (arg == "--summary") {
            out.summary = value;
        } else if (!whole) {
            // The options that take text are matched above this test, so paths never have to be
            // numbers.
            error = "option " + arg + ": expected a whole number, got '" + value + "'";
            return false;
        } else if (arg == "--scene") {
            out.level.scene = static_cast<int>(number);
        } else if (arg == "--seed") {
            out.level.seed = static_cast<std::uint64_t>(number);
        } else if (arg == "--workers" && number > 0) {
            out.planner.workers = static_cast<int>(number);
        } else if (arg == "--budget" && number > 0) {
            out.planner.budget = static_cast<int>(number);
        } else {
            // A zero for --workers or --budget ends here too, as their branches ask for more than
            // 0.
            error = "unknown option or value: " + arg + " " + value;
            return false;
        }
    }
    // Asking for help is enough by itself; otherwise the script's path is required.
    if (out.out.empty() && !out.help) {
        error = "--out SCRIPT is missing";
        return false;
    }
    return true;
}

// The run's own preference store, fresh as a first start, removed at the end.
struct UserFolder {
    // The process id in the name keeps runs going at the same time out of each other's folder.
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("bladebow-autoplay-" + std::to_string(::getpid()));
    UserFolder() { std::filesystem::create_directories(path); }
    ~UserFolder() {
        // With an error code remove_all reports a failure instead of throwing, which in a
        // destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

} // namespace

// Exit codes: 0 for a finish with three stars or for help, 1 for a run that ended with less, 2
// when the level does not start or the script cannot be written, 64 for a bad command line.
int main(int argc, char** argv) {
    Options options;
    std::string error;
    if (!parse(argc, argv, options, error)) {
        std::cerr << error << "\n" << usage;
        return 64;
    }
    if (options.help) {
        std::cout << usage;
        return 0;
    }
    const auto started = std::chrono::steady_clock::now();
    // Declared before `play`, so it is destroyed after it: the folder lasts as long as the level
    // that was given its path, on the early returns as well.
    const UserFolder user;
    options.level.userDir = user.path;
    bb::LevelPlay play;
    if (!play.start(options.level, error)) {
        std::cerr << error << "\n";
        return 2;
    }
    // Opened before the long planning, so that a path that cannot be written fails at once.
    std::ofstream script(options.out, std::ios::binary | std::ios::trunc);
    if (!script) {
        std::cerr << options.out.string() << ": cannot write the script\n";
        return 2;
    }
    // Progress goes to the error stream, leaving standard output to the JSON summary alone.
    bb::Planner planner(play, options.planner, [&](const std::string& line) {
        if (!options.quiet) {
            std::cerr << line << "\n";
        }
    });
    const bb::PlanOutcome outcome = planner.run();
    // The clock started before the level was loaded, so this covers loading as well as planning.
    const double planning =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    const bb::Sight& end = outcome.end;
    // The heading counts coins taken as the total less those still on the map: 40 coins with 3
    // left reads 37/40. The script is written even when the level was not finished.
    script << "# Level " << options.level.scene << " played by bladebow_autoplay: " << end.stars
           << " stars, " << end.coins.size() - static_cast<std::size_t>(end.coinsOnMap) << "/"
           << end.coins.size() << " coins, " << end.enemiesBeaten() << "/" << end.enemies.size()
           << " enemies\n"
           << bb::keyScript(outcome.segments);
    // Closing flushes what is still buffered, so a write that fails only then, on a full disk for
    // instance, is caught by the test below.
    script.close();
    if (!script) {
        std::cerr << options.out.string() << ": cannot write the script\n";
        return 2;
    }
    // Game seconds are frames over 60, so 5400 frames give 90; the planning time beside them is
    // real time.
    const bb::Json summary = {{"scene", options.level.scene},
                              {"script", options.out.string()},
                              {"finished", end.finished},
                              {"stars", end.stars},
                              {"seconds", static_cast<double>(outcome.end.frame) / 60.0},
                              {"coins_left", end.coinsOnMap},
                              {"coins", end.coins.size()},
                              {"enemies_beaten", end.enemiesBeaten()},
                              {"enemies", end.enemies.size()},
                              {"first_try_deaths", outcome.firstTryDeaths},
                              {"goals_given_up", outcome.goalsGivenUp},
                              {"dead_ends", outcome.deadEnds},
                              {"planning_wall_seconds", planning},
                              {"log", bb::Log::lines()}};
    std::cout << summary.dump(2) << "\n";
    if (!options.summary.empty()) {
        std::ofstream(options.summary) << summary.dump(2) << "\n";
    }
    return end.finished && end.stars == 3 ? 0 : 1;
}
