#include "engine/platform/Runner.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "tests/support/TestData.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace bb::test {
namespace {

namespace fs = std::filesystem;

/// Game-like code: counts presses of space into the preference store, and notes the axis.
class SpaceCounter : public Component {
  public:
    void update() override {
        auto* input = world().module<Input>();
        auto* prefs = world().module<Prefs>();
        if (input->keyDown("space")) {
            prefs->setInt("jumps", prefs->getInt("jumps") + 1);
        }
        if (input->axis("Horizontal") < -0.5f) {
            prefs->setString("went", "left");
        }
    }
    static void describe(TypeBuilder<SpaceCounter>&) {}
};

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class RunnerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        static const bool registered = [] {
            Registry::global().add<SpaceCounter>("SpaceCounter");
            return true;
        }();
        (void)registered;
        Log::setEcho(false);
        Log::clear();
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        data.write("scenes.json", R"({"scenes": ["scenes/counter.json"]})");
        data.write(
            "scenes/counter.json",
            R"({"objects": [{"name": "Counter", "components": [{"type": "SpaceCounter"}]}]})");
        options.dataDir = data.root().string();
        options.userDir = (data.root() / "user").string();
        options.reportFile = (data.root() / "report.json").string();
        options.inputFile = (data.root() / "play.txt").string();
    }
    void TearDown() override { Log::setEcho(true); }
    nlohmann::json report() const {
        return nlohmann::json::parse(readFile(options.reportFile), nullptr, false);
    }
    TestData data;
    RunOptions options;
};

const char* twoJumps = "# two jumps, then a walk left\n"
                       "0.10 key space down\n"
                       "0.15 key space up\n"
                       "0.30 key space down\n"
                       "0.35 key space up\n"
                       "0.40 axis Horizontal -1\n";

TEST_F(RunnerTest, HeadlessScriptReachesGameCodeAndTheStoreIsReportedAndFlushed) {
    data.write("play.txt", twoJumps);
    options.headless = true;
    options.frames = 60;
    Runner runner;
    ASSERT_EQ(runner.run(options), 0);
    const auto r = report();
    ASSERT_FALSE(r.is_discarded());
    EXPECT_EQ(r["prefs"], (nlohmann::json{{"jumps", 2}, {"went", "left"}}));
    EXPECT_EQ(r["input_script"]["finished"], true);
    EXPECT_EQ(Prefs(options.userDir).getInt("jumps"), 2) << "flushed when the run ended";
}

TEST_F(RunnerTest, ABadScriptStopsTheRunBeforeAnyFrame) {
    for (bool headless : {true, false}) {
        SCOPED_TRACE(headless ? "headless" : "window");
        Log::clear();
        fs::remove(options.reportFile);
        data.write("play.txt", "0.10 key space down\n0.2 key space\n");
        options.headless = headless;
        options.frames = 30;
        Runner runner;
        EXPECT_EQ(runner.run(options), 2);
        ASSERT_FALSE(Log::lines().empty());
        EXPECT_EQ(Log::lines().back(),
                  options.inputFile + ":2: expected '<time> key <name> down|up': 0.2 key space");
        EXPECT_FALSE(fs::exists(options.reportFile)) << "nothing ran, so nothing to report";
        EXPECT_FALSE(fs::exists(fs::path(options.userDir) / Prefs::fileName));
    }
}

TEST_F(RunnerTest, WindowedRunPlaysTheScriptAndRecordsWhatItPlayed) {
    data.write("play.txt", "0 key space down\n0 key space up\n");
    options.frames = 20;
    options.recordFile = (data.root() / "recorded.txt").string();
    Runner runner;
    ASSERT_EQ(runner.run(options), 0);
    EXPECT_EQ(report()["prefs"]["jumps"], 1);
    const std::string recorded = readFile(options.recordFile);
    EXPECT_NE(recorded.find("0.0000 key space down\n0.0000 key space up\n"), std::string::npos)
        << recorded;
}

TEST_F(RunnerTest, ReportShowsTheStoreFoundAtStart) {
    {
        Prefs seed(options.userDir);
        seed.setString("GameLanguage", "RU");
        seed.setFloat("MusicLevel", -20.0f);
    }
    options.headless = true;
    options.frames = 2;
    options.inputFile.clear();
    Runner runner;
    ASSERT_EQ(runner.run(options), 0);
    EXPECT_EQ(report()["prefs"], (nlohmann::json{{"GameLanguage", "RU"}, {"MusicLevel", -20.0}}));
    EXPECT_FALSE(report().contains("input_script"));
}

TEST(RunOptionsTest, ScriptUserFolderAndRecordingOptions) {
    struct Case {
        std::vector<const char*> args;
        bool ok;
        const char* error;
    };
    const Case cases[] = {
        {{"--headless", "--input", "p.txt", "--user-dir", "/u"}, true, ""},
        {{"--input", "p.txt", "--record", "r.txt"}, true, ""},
        {{"--headless", "--record", "r.txt"}, false, "--record needs a window"},
        {{"--user-dir"}, false, "option --user-dir needs a value"},
    };
    for (const auto& c : cases) {
        std::vector<const char*> argv = {"bladebow"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        RunOptions o;
        std::string error;
        EXPECT_EQ(parseRunOptions(static_cast<int>(argv.size()), argv.data(), o, error), c.ok)
            << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        if (c.ok && std::string(c.args[0]) == "--headless") {
            EXPECT_EQ(o.inputFile, "p.txt");
            EXPECT_EQ(userFolder(o), fs::path("/u"));
        }
    }
}

} // namespace
} // namespace bb::test
