/*
 * Times input scripts in two ways: a full headless replay of a generated minute of play, and the
 * parsing of that text alone. The replay reads the script from a temporary data folder, builds a
 * new world in each iteration and lets a reader component poll the input. The parse works on a
 * string in memory and needs no folder.
 */
#include "engine/EngineSetup.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Runner.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace bb {
namespace {

// Reads input the way the hero does in every physics step.
class InputReader : public Component {
  public:
    int seen = 0;
    void fixedUpdate() override {
        const Input& in = *world().module<Input>();
        // Each bool adds 0 or 1, so a total above zero shows that input reached a component. The
        // replay checks this at its end.
        seen += in.keyHeld("d") + in.keyHeld("a") + in.keyHeld("space") + in.keyDown("escape") +
                in.keyDown("f") + in.keyDown("e") + in.buttonHeld("AButton") +
                in.buttonHeld("BButton") + in.buttonHeld("XButton") + in.buttonHeld("YButton") +
                (in.axis("Horizontal") > 0.2f);
    }
};

// A minute of busy play: a key change every 0.1 s, the axis every 0.5 s, a touch with moves
// every second and a mouse click every two.
std::string minuteOfPlay() {
    std::string text = "# sixty seconds of play\n";
    char line[96];
    const char* keys[] = {"d", "space", "a", "f", "e"};
    // Dividing by two gives a press and its release the same key: d goes down at 0.00 and up at
    // 0.10, then space goes down at 0.20. All loops together write 600 key, 120 axis, 120 button,
    // 300 touch and 60 mouse lines, 1,200 in all.
    for (int i = 0; i < 600; ++i) {
        const double t = i * 0.1;
        std::snprintf(line, sizeof line, "%.2f key %s %s\n", t, keys[(i / 2) % 5],
                      i % 2 == 0 ? "down" : "up");
        text += line;
        if (i % 5 == 0) {
            std::snprintf(line, sizeof line, "%.2f axis Horizontal %.2f\n", t,
                          (i / 5) % 3 == 0   ? -1.0
                          : (i / 5) % 3 == 1 ? 0.5
                                             : 0.0);
            text += line;
            // Each button is held for one second: BButton goes down at 0.05 and up at 1.05,
            // AButton down at 0.55 and up at 1.55.
            std::snprintf(line, sizeof line, "%.2f button %s %s\n", t + 0.05,
                          (i / 5) % 2 ? "AButton" : "BButton", (i / 10) % 2 ? "up" : "down");
            text += line;
        }
        if (i % 10 == 0) {
            // One touch is a press, three moves and a release within 0.08 s, with x going from 160
            // to 240.
            for (int m = 0; m < 5; ++m) {
                std::snprintf(line, sizeof line, "%.2f touch 0 %s %d 900\n", t + m * 0.02,
                              m == 0   ? "down"
                              : m == 4 ? "up"
                                       : "move",
                              160 + m * 20);
                text += line;
            }
        }
        if (i % 20 == 0) {
            // This writes two lines at once, at most 48 characters, which fits the buffer of 96.
            std::snprintf(line, sizeof line, "%.2f mouse down 960 540\n%.2f mouse up 960 540\n", t,
                          t + 0.03);
            text += line;
        }
    }
    return text;
}

// Owns a minimal data folder: a layer list, a build list with one empty scene, and the script. The
// process id in its name keeps parallel runs apart.
struct Folder {
    std::filesystem::path root;
    std::filesystem::path script;
    Folder() {
        Log::setEcho(false);
        root = std::filesystem::temp_directory_path() /
               ("bladebow-input-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(root / "scenes");
        std::ofstream(root / "layers.json") << R"({"layers": ["Default"]})";
        std::ofstream(root / "scenes.json") << R"({"scenes": ["scenes/empty.json"]})";
        std::ofstream(root / "scenes/empty.json") << R"({"objects": []})";
        script = root / "minute.txt";
        std::ofstream(script) << minuteOfPlay();
    }
    ~Folder() {
        std::error_code ec;
        // The overload with an error code reports failure without throwing, which matters in a
        // destructor.
        std::filesystem::remove_all(root, ec);
    }
};

const Folder& folder() {
    // Built on first use and destroyed at normal program exit, which removes the folder.
    static Folder f;
    return f;
}

// The whole replay as the headless runner does it: read the script, build the world with the
// engine modules over an empty scene, run 3,600 frames of 1/60 s.
void ReplayMinuteHeadless(benchmark::State& state) {
    const Folder& f = folder();
    std::size_t events = 0;
    for (auto _ : state) {
        InputScript script;
        std::string error;
        if (!loadInputScript(f.script, script, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        // The count must be taken before the script is moved into the input module below.
        events = script.events.size();
        World world(f.root, 1);
        RunOptions options;
        options.headless = true;
        options.userDir = (f.root / "user").string();
        installEngineModules(world, options, nullptr);
        if (!world.loadBuildList(error) || !world.loadScene(0, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        auto* reader = world.createObject("Reader").addComponent<InputReader>();
        world.module<Input>()->playScript(std::move(script));
        // 3,600 frames cover 60 s, and the last event is at 59.90, so the whole script has time to
        // play.
        for (int i = 0; i < 3600; ++i) {
            world.runFrame(Runner::headlessFrameSeconds);
        }
        // Guards the figure: a replay that stopped early or reached no component fails instead of
        // looking fast.
        if (!world.module<Input>()->scriptFinished() || reader->seen == 0) {
            state.SkipWithError("the script did not play through");
            return;
        }
    }
    state.counters["events"] = static_cast<double>(events);
    state.counters["frames"] = 3600;
}
BENCHMARK(ReplayMinuteHeadless)->Unit(benchmark::kMillisecond);

void ParseMinuteScript(benchmark::State& state) {
    // The text is built once outside the loop, so its cost is not timed.
    const std::string text = minuteOfPlay();
    for (auto _ : state) {
        InputScript script;
        std::string error;
        benchmark::DoNotOptimize(parseInputScript(text, "minute.txt", script, error));
    }
}
BENCHMARK(ParseMinuteScript)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace bb
