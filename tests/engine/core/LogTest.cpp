/*
 * Checks the static Log and the guard macro BB_FAIL_IF that writes to it. The fixture empties the
 * log around each of its tests and turns echoing off meanwhile, because lines and levels are state
 * shared by the whole process. Texts and levels sit in two parallel queues, so the tests compare
 * both by index. The last test works without the fixture and expects broken invariants to end the
 * process.
 */
#include "engine/core/Log.h"

#include "engine/core/Assert.h"
#include "engine/core/World.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>
#include <string>

namespace bb::test {
namespace {

class Logging : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
    }
    void TearDown() override {
        Log::clear();
        Log::setEcho(true);
    }
};

TEST_F(Logging, EachLineKeepsItsLevelAndPlainLinesAreWarnings) {
    Log::info("loaded");
    Log::line("no such clip");
    Log::warning("slow frame");
    Log::error("cannot write");
    EXPECT_EQ(Log::lines(),
              (std::deque<std::string>{"loaded", "no such clip", "slow frame", "cannot write"}));
    EXPECT_EQ(Log::levels(), (std::deque<LogLevel>{LogLevel::Info, LogLevel::Warning,
                                                   LogLevel::Warning, LogLevel::Error}));
}

TEST_F(Logging, OnlyTheLatestLinesAreKeptWithTheirLevels) {
    const std::size_t extra = 25;
    for (std::size_t i = 0; i < Log::kept + extra; ++i) {
        const std::string text = "line " + std::to_string(i);
        if (i % 3 == 0) {
            Log::error(text);
        } else {
            Log::info(text);
        }
    }
    ASSERT_EQ(Log::lines().size(), Log::kept);
    ASSERT_EQ(Log::levels().size(), Log::kept);
    EXPECT_EQ(Log::lines().front(), "line " + std::to_string(extra));
    EXPECT_EQ(Log::lines().back(), "line " + std::to_string(Log::kept + extra - 1));
    for (std::size_t i : {std::size_t{0}, std::size_t{1}, Log::kept - 1}) {
        const std::size_t n = i + extra;
        EXPECT_EQ(Log::levels()[i], n % 3 == 0 ? LogLevel::Error : LogLevel::Info) << n;
    }
}

int halve(int n) {
    BB_FAIL_IF(n % 2 != 0, -1, "halve: " + std::to_string(n) + " is odd");
    return n / 2;
}
void checkName(const std::string& name, int& calls) {
    // The result argument is left blank because the function returns void.
    BB_FAIL_IF(name.empty(), , "checkName: no name");
    ++calls;
}

TEST_F(Logging, AFailedGuardReturnsItsResultEveryTimeAndLogsItsPlaceOnce) {
    EXPECT_EQ(halve(3), -1);
    EXPECT_EQ(halve(5), -1);
    EXPECT_EQ(halve(4), 2);
    int calls = 0;
    checkName("", calls);
    checkName("", calls);
    checkName("x", calls);
    EXPECT_EQ(calls, 1);
    // Four failures, two per guard, leave two lines, and the first keeps the text of halve(3), not
    // halve(5).
    ASSERT_EQ(Log::lines().size(), 2u) << "one line for each guard, however often it fails";
    EXPECT_EQ(Log::levels()[0], LogLevel::Error);
    const std::string& first = Log::lines()[0];
    EXPECT_EQ(first.rfind("tests/engine/core/LogTest.cpp:", 0), 0u) << first;
    EXPECT_NE(first.find(": halve: 3 is odd"), std::string::npos) << first;
    EXPECT_NE(Log::lines()[1].find(": checkName: no name"), std::string::npos);
    // Cutting each line before its message leaves the place, which must differ between the guards.
    EXPECT_NE(Log::lines()[0].substr(0, first.find(": halve")),
              Log::lines()[1].substr(0, Log::lines()[1].find(": checkName")))
        << "each names its own line";
}

TEST(Guards, AnEmptyReferenceFollowedOrAComponentWithoutObjectStopsADebugBuild) {
#ifdef NDEBUG
    GTEST_SKIP() << "invariants are checked in debug builds";
#else
    // This style runs the death test in a freshly started process, not just a fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TestData data;
    World world(data.root());
    Ref<GameObject> gone = &world.createObject("Gone");
    world.destroy(*gone);
    world.runFrame(Time::fixedDeltaTime);
    EXPECT_DEATH(gone->setName("again"), "an empty reference was followed");
    Component loose;
    EXPECT_DEATH(loose.gameObject(), "before it was added to an object");
#endif
}

} // namespace
} // namespace bb::test
