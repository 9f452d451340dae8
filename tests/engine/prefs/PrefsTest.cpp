/*
 * Checks the store of typed values and the choice of the user folder. Values live in memory and
 * reach prefs.json by flush() or when a Prefs closes, so many tests use an inner block to close
 * one store before the next reads the file. The tests also cover damaged files, which are kept
 * aside under a number, a second copy open on the same folder, failed writes and a process killed
 * while writing. Log lines are part of what is checked, so the log is cleared in SetUp() and
 * between cases.
 */
#include "engine/prefs/Prefs.h"

#include "engine/core/Log.h"
#include "engine/prefs/UserDir.h"
#include "tests/support/EnvGuard.h"
#include "tests/support/TestData.h"

#include <climits>
#include <cmath>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bb::test {
namespace {

namespace fs = std::filesystem;

// Reads the bytes unchanged. A file that cannot be opened gives the same empty text as an empty
// one, so a test that must tell them apart checks that the file exists.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    // The stream is a temporary and closes at the end of this statement, so the text is on file
    // before a Prefs opens it.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// Returns copies, which stay valid when the log is cleared afterwards.
std::vector<std::string> logLinesWith(const std::string& part) {
    std::vector<std::string> found;
    for (const auto& line : Log::lines()) {
        if (line.find(part) != std::string::npos) {
            found.push_back(line);
        }
    }
    return found;
}

// Built by appending: GCC 12 raises a false -Wrestrict alarm on "text" + std::to_string(n).
std::string numbered(std::string prefix, unsigned long n) {
    prefix += std::to_string(n);
    return prefix;
}

// Files a writer left beside the store.
std::vector<std::string> temporaryFiles(const fs::path& folder) {
    std::vector<std::string> found;
    // With an error code a missing folder gives an empty list instead of an exception.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (entry.path().filename().string().starts_with("prefs.json.tmp")) {
            found.push_back(entry.path().filename().string());
        }
    }
    return found;
}

class PrefsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
    }
    void TearDown() override { Log::setEcho(true); }
    // The fixture just names this folder; it is up to writeFile() or the store to create it.
    fs::path dir() const { return data.root() / "user"; }
    fs::path file() const { return dir() / Prefs::fileName; }
    TestData data;
};

TEST_F(PrefsTest, ValuesSurviveAFlushAndAReload) {
    const std::string unicode = "Azərbaycan — Русский";
    {
        Prefs prefs(dir());
        prefs.setInt("LevelStars_3", 3);
        prefs.setInt("negative", -7);
        prefs.setInt("big", INT_MAX);
        prefs.setInt("small", INT_MIN);
        prefs.setFloat("MusicLevel", -80.0f);
        prefs.setFloat("tenth", 0.1f);
        prefs.setFloat("tiny", 1e-30f);
        prefs.setString("GameLanguage", "AZ");
        prefs.setString("empty", "");
        prefs.setString("odd", "quote \" backslash \\ newline \n tab \t");
        prefs.setString("unicode", unicode);
        ASSERT_TRUE(prefs.flush());
    }
    Prefs again(dir());
    // One for each of the eleven keys set above, the one with the empty text included.
    EXPECT_EQ(again.size(), 11u);
    EXPECT_EQ(again.getInt("LevelStars_3"), 3);
    EXPECT_EQ(again.getInt("negative"), -7);
    EXPECT_EQ(again.getInt("big"), INT_MAX);
    EXPECT_EQ(again.getInt("small"), INT_MIN);
    EXPECT_EQ(again.getFloat("MusicLevel"), -80.0f);
    // Compared exactly, without a tolerance: the text in the file must carry enough digits to give
    // back the same float.
    EXPECT_EQ(again.getFloat("tenth"), 0.1f);
    EXPECT_EQ(again.getFloat("tiny"), 1e-30f);
    EXPECT_EQ(again.getString("GameLanguage"), "AZ");
    EXPECT_TRUE(again.hasKey("empty"));
    // A stored empty text is a value, not a missing key, so the fallback must not be used.
    EXPECT_EQ(again.getString("empty", "fallback"), "");
    EXPECT_EQ(again.getString("odd"), "quote \" backslash \\ newline \n tab \t");
    EXPECT_EQ(again.getString("unicode"), unicode);
    EXPECT_TRUE(temporaryFiles(dir()).empty()) << "the temporary file must be renamed";
    EXPECT_TRUE(logLinesWith("prefs").empty());
}

TEST_F(PrefsTest, MissingKeysAndWrongTypesGiveTheDefault) {
    Prefs prefs(dir());
    prefs.setInt("anInt", 5);
    prefs.setFloat("aFloat", 2.5f);
    prefs.setString("aString", "7");
    struct Case {
        const char* key;
        int intDefault;
        float floatDefault;
        const char* stringDefault;
        int wantInt;
        float wantFloat;
        const char* wantString;
    };
    // Each getter answers for its own type and otherwise gives the default. The int 5 is not
    // widened to a float, and the text "7" is not read as a number.
    const Case cases[] = {
        {"anInt", -1, -1.5f, "d", 5, -1.5f, "d"},
        {"aFloat", -1, -1.5f, "d", -1, 2.5f, "d"},
        {"aString", -1, -1.5f, "d", -1, -1.5f, "7"},
        {"missing", -1, -1.5f, "d", -1, -1.5f, "d"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(prefs.getInt(c.key, c.intDefault), c.wantInt);
        EXPECT_EQ(prefs.getFloat(c.key, c.floatDefault), c.wantFloat);
        EXPECT_EQ(prefs.getString(c.key, c.stringDefault), c.wantString);
    }
    EXPECT_EQ(prefs.getInt("missing"), 0);
    EXPECT_EQ(prefs.getFloat("missing"), 0.0f);
    EXPECT_EQ(prefs.getString("missing"), "");
    // A write of another type replaces the value and its type.
    prefs.setString("anInt", "now text");
    EXPECT_EQ(prefs.getInt("anInt", 9), 9);
    EXPECT_EQ(prefs.getString("anInt"), "now text");
}

TEST_F(PrefsTest, DamagedFileIsMovedAsideAndTheStoreStartsEmpty) {
    // The cases fail at different depths: some are not JSON, some are JSON of the wrong shape, and
    // one has a version this store does not know. They all end the same way, with the whole file
    // set aside.
    const std::pair<const char*, std::string> cases[] = {
        {"empty file", ""},
        {"cut short", R"({"version": 1, "values": {"LevelStars_1": {"int": 3}, "Mus)"},
        {"not JSON", "\x01\x02garbage\xff"},
        {"a list", "[1, 2, 3]"},
        {"values not an object", R"({"values": 3})"},
        {"future version", R"({"version": 2, "values": {}})"},
        {"nested thousands deep", std::string(5000, '[') + std::string(5000, ']')},
    };
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        // Without a clean folder the second case would find number 1 taken and its file would get
        // number 2.
        fs::remove_all(dir());
        Log::clear();
        writeFile(file(), text);
        Prefs prefs(dir());
        EXPECT_EQ(prefs.size(), 0u);
        EXPECT_EQ(prefs.getInt("LevelStars_1", -1), -1);
        EXPECT_FALSE(fs::exists(file()));
        const fs::path aside = dir() / "prefs.json.damaged-1";
        // Stops here if the file is missing, since reading it would give empty text and the "empty
        // file" case would then pass by mistake.
        ASSERT_TRUE(fs::exists(aside));
        EXPECT_EQ(readFile(aside), text) << "the damaged file is kept as it was";
        const auto lines = logLinesWith("damaged");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(file().string()), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("prefs.json.damaged-1"), std::string::npos) << lines[0];
    }
}

// The other entries load; the file stays for the next flush to rewrite, and a copy of it as
// it was is kept aside.
TEST_F(PrefsTest, ADamagedEntryCostsOnlyThatEntry) {
    // Each entry is valid JSON, so the file as a whole can be read. 4294967296 is 2 to the power
    // of 32 and would wrap to 0 if cut to 32 bits; 1e300 is far above the largest float, about
    // 3.4e38.
    const std::pair<const char*, const char*> cases[] = {
        {"unknown type", R"({"bool": true})"},
        {"int with a fraction", R"({"int": 1.5})"},
        {"int out of range", R"({"int": 4294967296})"},
        {"float out of range", R"({"float": 1e300})"},
        {"string not a string", R"({"string": 12})"},
        {"two types", R"({"int": 1, "float": 2})"},
        {"bare value", "3"},
        {"a list", "[[[[1]]]]"},
    };
    for (const auto& [what, entry] : cases) {
        SCOPED_TRACE(what);
        fs::remove_all(dir());
        Log::clear();
        const std::string text =
            std::string(R"({"version": 1, "values": {"LevelStars_1": {"int": 3},
            "broken": )") +
            entry + R"(, "GameLanguage": {"string": "RU"}}})";
        writeFile(file(), text);
        {
            Prefs prefs(dir());
            // Three entries in the file, one refused: the keys before and after the broken one
            // both load.
            EXPECT_EQ(prefs.size(), 2u);
            EXPECT_EQ(prefs.getInt("LevelStars_1"), 3);
            EXPECT_EQ(prefs.getString("GameLanguage"), "RU");
            EXPECT_FALSE(prefs.hasKey("broken"));
            EXPECT_EQ(readFile(dir() / "prefs.json.damaged-1"), text);
            const auto lines = logLinesWith("damaged");
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NE(lines[0].find("key 'broken'"), std::string::npos) << lines[0];
            EXPECT_NE(lines[0].find("the other entries are kept"), std::string::npos) << lines[0];
        }
        // Removes the lines of the first load, so that a "damaged" line found below can only come
        // from the second.
        Log::clear();
        Prefs again(dir());
        // Nothing was set in the first store, so dropping an entry must itself count as a change
        // to save. Otherwise each start would find the same damage again.
        EXPECT_EQ(again.size(), 2u) << "closing rewrote the store without the bad entry";
        EXPECT_TRUE(logLinesWith("damaged").empty());
    }
}

TEST_F(PrefsTest, EachDamagedFileGetsItsOwnNumberAndTheGameWritesAFreshStore) {
    writeFile(file(), "{");
    { Prefs first(dir()); }
    writeFile(file(), "}");
    // Number 1 still holds the "{" from before. The new file must take number 2 and not write over
    // it.
    Prefs second(dir());
    second.setInt("IsLevelActive_2", 1);
    ASSERT_TRUE(second.flush());
    EXPECT_EQ(readFile(dir() / "prefs.json.damaged-1"), "{");
    EXPECT_EQ(readFile(dir() / "prefs.json.damaged-2"), "}");
    // Opened while the second store is still open, which is allowed for reading.
    EXPECT_EQ(Prefs(dir()).getInt("IsLevelActive_2"), 1);
}

TEST_F(PrefsTest, DeleteAllEmptiesMemoryAndReachesTheFileOnlyAtFlush) {
    {
        Prefs prefs(dir());
        prefs.setInt("a", 1);
        prefs.setString("b", "x");
        ASSERT_TRUE(prefs.flush());
        prefs.deleteAll();
        EXPECT_FALSE(prefs.hasKey("a"));
        EXPECT_EQ(prefs.size(), 0u);
        // This short-lived store reads the file, not the memory of the first one, so it still
        // finds the key that deleteAll() dropped.
        EXPECT_TRUE(Prefs(dir()).hasKey("a")) << "nothing written before the flush";
        ASSERT_TRUE(prefs.flush());
    }
    Prefs after(dir());
    EXPECT_EQ(after.size(), 0u);
    EXPECT_TRUE(logLinesWith("damaged").empty()) << "an empty store is a valid file";
}

TEST_F(PrefsTest, UnsavedChangesAreWrittenWhenTheStoreCloses) {
    {
        Prefs prefs(dir());
        prefs.setFloat("SoundLevel", -12.5f);
        prefs.deleteKey("never there");
        // There is no flush() in this test: the value can reach the file only through the closing
        // of the store at the end of this block.
        EXPECT_TRUE(prefs.hasUnsavedChanges());
    }
    Prefs again(dir());
    EXPECT_EQ(again.getFloat("SoundLevel"), -12.5f);
    // Loading values must not mark them as changed, or opening and closing a store would rewrite
    // the file.
    EXPECT_FALSE(again.hasUnsavedChanges());
}

TEST_F(PrefsTest, WriteFailureIsLoggedAndTheValuesStayInMemory) {
    // A plain file where the folder should be.
    writeFile(data.root() / "blocked", "not a folder");
    // The path is a file, so no folder can be made there and the write must fail, whichever user
    // runs the test.
    Prefs prefs(data.root() / "blocked");
    prefs.setInt("a", 4);
    EXPECT_FALSE(prefs.flush());
    EXPECT_EQ(prefs.getInt("a"), 4);
    // The change stays marked as unsaved, which is what lets a later save try it again.
    EXPECT_TRUE(prefs.hasUnsavedChanges());
    const auto lines = logLinesWith("blocked");
    ASSERT_FALSE(lines.empty());
    Log::clear();
}

// Both copies of the game read the store; only the first writes it, and the second says so
// once. When the first closes, the next copy owns the folder again.
TEST_F(PrefsTest, ASecondCopyOfTheGameRunsWithSavingOffAndSaysSo) {
    // Held by pointer so that it can be closed in the middle of the test, while the later stores
    // come and go.
    auto first = std::make_unique<Prefs>(dir());
    first->setInt("LevelStars_2", 2);
    ASSERT_TRUE(first->flush());
    EXPECT_TRUE(first->saving());
    EXPECT_EQ(first->takeNotice(), Prefs::Notice::None);
    {
        Prefs second(dir());
        EXPECT_FALSE(second.saving());
        EXPECT_EQ(second.getInt("LevelStars_2"), 2) << "the second copy still reads the store";
        EXPECT_EQ(second.takeNotice(), Prefs::Notice::SavingOff);
        EXPECT_EQ(second.takeNotice(), Prefs::Notice::None) << "told once";
        ASSERT_EQ(logLinesWith("runs with saving off").size(), 1u);
        // The second copy now differs from the file. Neither this flush nor its closing may write,
        // or the 2 stars saved by the first copy would be lost.
        second.setInt("LevelStars_2", 0);
        EXPECT_FALSE(second.flush()) << "never reported as saved";
    }
    // The std::string on one side makes this compare the text and not two pointers.
    EXPECT_EQ(Prefs::lockName, std::string("prefs.lock"));
    first->setInt("LevelStars_3", 1);
    ASSERT_TRUE(first->flush());
    // Closing the first copy gives the folder up, so the third one may save.
    first.reset();
    Prefs third(dir());
    EXPECT_TRUE(third.saving());
    EXPECT_EQ(third.getInt("LevelStars_2"), 2) << "the second copy changed nothing on disk";
    EXPECT_EQ(third.getInt("LevelStars_3"), 1);
}

// A disk that fills up mid-write (a file size limit stands in for it): the old file stays as
// it was, the player is told once, and the next save after space came back writes it all.
TEST_F(PrefsTest, AFailedWriteKeepsTheOldFileIsToldOnceAndIsRetried) {
    Prefs prefs(dir());
    prefs.setString("GameLanguage", "EN");
    ASSERT_TRUE(prefs.flush());
    const std::string before = readFile(file());

    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that the store can handle.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Just the soft limit is lowered, so the test may raise it again without special rights. 64
    // bytes cannot hold the 200 characters set below.
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    prefs.setString("GameLanguage", std::string(200, 'x'));
    // The results are kept and checked after the limit is lifted, because it applies to the whole
    // process, any file the test run writes included.
    const bool firstTry = prefs.flush();
    // A further change between the two tries, to show that the later save also writes what was set
    // after the first failure.
    prefs.setInt("LevelStars_1", 3);
    const bool secondTry = prefs.flush();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(firstTry);
    EXPECT_FALSE(secondTry);
    EXPECT_EQ(readFile(file()), before) << "the old file is intact";
    EXPECT_TRUE(temporaryFiles(dir()).empty()) << "the half-written file is gone";
    // Two failed saves leave one notice, and taking it clears it.
    EXPECT_EQ(prefs.takeNotice(), Prefs::Notice::SaveFailed);
    EXPECT_EQ(prefs.takeNotice(), Prefs::Notice::None);
    const auto lines = logLinesWith("the next save tries again");
    ASSERT_EQ(lines.size(), 1u) << "logged once, not at every save";
    // The system's own text for a file over the size limit, which shows that the log gives the
    // real cause.
    EXPECT_NE(lines[0].find("File too large"), std::string::npos) << lines[0];
    EXPECT_TRUE(prefs.hasUnsavedChanges());

    ASSERT_TRUE(prefs.flush()) << "retried once space came back";
    // One line is from the failure, "tries again"; the other was added by the save that worked.
    EXPECT_EQ(logLinesWith("again").size(), 2u);
    Prefs reread(dir());
    EXPECT_EQ(reread.getString("GameLanguage"), std::string(200, 'x'));
    EXPECT_EQ(reread.getInt("LevelStars_1"), 3);
}

TEST_F(PrefsTest, TextsAndKeysThatAreNotUtf8AreRefusedWhenSet) {
    const char* bad[] = {"\xff", "ab\xc3", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80"};
    Prefs prefs(dir());
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        prefs.setString("GameLanguage", text);
        prefs.setInt(text, 1);
        EXPECT_FALSE(prefs.hasKey("GameLanguage"));
        EXPECT_FALSE(prefs.hasKey(text));
    }
    // Each text was tried once as a value and once as a key, and each refusal logs a line: 2 * 5 =
    // 10.
    EXPECT_EQ(logLinesWith("not valid UTF-8").size(), 2 * std::size(bad));
    prefs.setString("GameLanguage", "Azərbaycan \xf0\x9f\x8e\xae");
    // The refused texts must leave nothing behind that would spoil the next save.
    EXPECT_TRUE(prefs.flush());
    EXPECT_EQ(Prefs(dir()).getString("GameLanguage"), "Azərbaycan \xf0\x9f\x8e\xae");
}

TEST_F(PrefsTest, NumbersTheFileCannotHoldAreRefused) {
    Prefs prefs(dir());
    prefs.setFloat("f", 1.0f);
    // JSON has no way to write NaN or infinity. A refused write leaves the store as it was: "f"
    // keeps 1.0 and "g" is not created.
    prefs.setFloat("f", std::nanf(""));
    prefs.setFloat("g", INFINITY);
    EXPECT_EQ(prefs.getFloat("f"), 1.0f);
    EXPECT_FALSE(prefs.hasKey("g"));
    EXPECT_EQ(logLinesWith("not a finite number").size(), 2u);
    ASSERT_TRUE(prefs.flush());
    EXPECT_EQ(Prefs(dir()).getFloat("f"), 1.0f);
}

TEST_F(PrefsTest, ReportListsKeysWithPlainValues) {
    Prefs prefs(dir());
    prefs.setInt("b", 2);
    prefs.setFloat("a", 0.5f);
    prefs.setString("c", "EN");
    // Keys come out sorted, not in the order they were set, and the values stand alone, without
    // the {"int": 2} wrapping used in the file.
    EXPECT_EQ(prefs.toJson().dump(), R"({"a":0.5,"b":2,"c":"EN"})");
}

TEST(UserDir, FollowsTheOverrideThenXdgThenHome) {
    EnvGuard guard({"BLADEBOW_USER_DIR", "OTHER_USER_DIR", "XDG_DATA_HOME", "HOME"});
    struct Case {
        const char* app;
        const char* variable;
        const char* override;
        const char* xdg;
        const char* home;
        const char* want;
    };
    const char* ours = "BLADEBOW_USER_DIR";
    // The application's own variable wins, then XDG_DATA_HOME, then HOME. An empty value counts as
    // not set, and a relative XDG path is passed over, so "relative/xdg" ends under /home/p. The
    // folder named by the override is used as it is; the other two get the application's name
    // added.
    const Case cases[] = {
        {"bladebow", ours, "/saves/here", "/xdg", "/home/p", "/saves/here"},
        {"bladebow", ours, nullptr, "/xdg", "/home/p", "/xdg/bladebow"},
        {"bladebow", ours, "", "/xdg", "/home/p", "/xdg/bladebow"},
        {"bladebow", ours, nullptr, nullptr, "/home/p", "/home/p/.local/share/bladebow"},
        {"bladebow", ours, nullptr, "", "/home/p", "/home/p/.local/share/bladebow"},
        {"bladebow", ours, nullptr, "relative/xdg", "/home/p", "/home/p/.local/share/bladebow"},
        // Another application: its own folder name, and only its own variable counts.
        {"other", "OTHER_USER_DIR", "/saves/other", "/xdg", "/home/p", "/saves/other"},
        {"other", "OTHER_USER_DIR", nullptr, "/xdg", "/home/p", "/xdg/other"},
        {"other", "", nullptr, nullptr, "/home/p", "/home/p/.local/share/other"},
    };
    for (const auto& c : cases) {
        // The variable of one application must not move another's folder.
        EnvGuard::set("BLADEBOW_USER_DIR",
                      std::string(c.variable) == ours ? c.override : "/not/ours");
        EnvGuard::set("OTHER_USER_DIR", std::string(c.variable) == ours ? "/not/ours" : c.override);
        EnvGuard::set("XDG_DATA_HOME", c.xdg);
        EnvGuard::set("HOME", c.home);
        EXPECT_EQ(userDataDir(c.app, c.variable), fs::path(c.want))
            << c.app << " " << (c.override ? c.override : "-") << " " << (c.xdg ? c.xdg : "-");
    }
}

// A child process flushes changing values as fast as it can and is killed with SIGKILL at
// random moments. After every kill the file must read back as one complete set: the values
// of one generation, never a mixture, never a damaged file.
TEST_F(PrefsTest, KilledDuringFlushTheFileHoldsOneCompleteSet) {
    constexpr int keys = 24;
    constexpr int kills = 200;
    // Each value is derived from the generation, so the parent can work out the whole set from
    // that one number. Generation 100 gives k0 to k23 the value 100, "half" 50 and a text of 100 %
    // 97 + 1 = 4 characters.
    auto fill = [](Prefs& p, int generation) {
        p.setInt("generation", generation);
        for (int k = 0; k < keys; ++k) {
            p.setInt(numbered("k", k), generation);
        }
        p.setFloat("half", static_cast<float>(generation) * 0.5f);
        // Lengths change, so a torn write could not go unnoticed.
        p.setString("text", std::string(static_cast<std::size_t>(generation % 97 + 1), 'x'));
    };
    {
        // Gives the first kill a complete file to find, and closes the store so that the child can
        // own the folder.
        Prefs first(dir());
        fill(first, 0);
        ASSERT_TRUE(first.flush());
    }
    const unsigned seed = std::random_device{}();
    // Shown when a check fails, so the same pauses can be drawn again; the moment a kill hits
    // still depends on the machine.
    SCOPED_TRACE(numbered("seed ", seed));
    std::mt19937 rng(seed);
    // In microseconds, so a child lives for up to about 3 ms: some die before their first flush,
    // others after several.
    std::uniform_int_distribution<int> pause(0, 3000);
    int last = 0;
    int killedMidWrite = 0;
    for (int i = 0; i < kills; ++i) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child stays in the endless loop below until it is killed, so it cannot go on to the
        // parent's checks.
        if (child == 0) {
            Prefs p(dir());
            // Goes on from the last saved set, so the numbers grow over the kills and an older set
            // would be noticed.
            for (int g = p.getInt("generation") + 1;; ++g) {
                fill(p, g);
                p.flush();
            }
        }
        usleep(static_cast<useconds_t>(pause(rng)));
        kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is gone before the file is read, so nothing is writing any more;
        // it also clears the dead process away.
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        // A file left by a kill is expected and no failure. It is only counted, for the test's
        // report.
        if (!temporaryFiles(dir()).empty()) {
            ++killedMidWrite;
        }

        // Parsed directly before a Prefs is opened, as opening would move a damaged file aside and
        // the text could not be shown. The false turns exceptions off, and bad text gives a
        // discarded value.
        const auto doc = nlohmann::json::parse(readFile(file()), nullptr, false);
        ASSERT_FALSE(doc.is_discarded()) << "after kill " << i << ":\n" << readFile(file());
        Log::clear();
        Prefs check(dir());
        ASSERT_TRUE(logLinesWith("damaged").empty()) << Log::lines().front();
        const int g = check.getInt("generation", -1);
        // Equal is allowed: the child may have been killed before it finished a single flush.
        ASSERT_GE(g, last) << "a kill must never bring back an older set";
        for (int k = 0; k < keys; ++k) {
            ASSERT_EQ(check.getInt(numbered("k", k), -1), g) << "key k" << k;
        }
        ASSERT_EQ(check.getFloat("half"), static_cast<float>(g) * 0.5f);
        ASSERT_EQ(check.getString("text").size(), static_cast<std::size_t>(g % 97 + 1));
        last = g;
    }
    EXPECT_GT(last, 0) << "the children never finished a flush: the test proved nothing";
    RecordProperty("generations", last);
    RecordProperty("killedMidWrite", killedMidWrite);
}

} // namespace
} // namespace bb::test
