/*
 * Checks what a crash report says and that one is left behind when the process dies. The first
 * test builds the text directly and looks into it. The death tests crash a child process, and the
 * parent then reads the file the child wrote, so the temporary folder belongs to the parent.
 */
#include "engine/platform/CrashReport.h"

#include "engine/core/Log.h"
#include "tests/support/TestData.h"

#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace bb {
namespace {

// A file that is missing gives an empty string, so the searches in the tests then fail instead of
// throwing.
std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(CrashReport, NamesProgramCauseSceneAndOnlyTheLastLogLines) {
    test::TestData folder;
    CrashReport::install(folder.root() / "player" / "crash-report.txt", "game 1.2.3");
    CrashReport::setScene(4);
    Log::setEcho(false);
    Log::clear();
    // Five lines more than the report keeps: numbers 0 to 24 are logged, 4 is the newest one
    // dropped and 5 the oldest one kept.
    for (std::size_t i = 0; i < CrashReport::logLines + 5; ++i) {
        Log::line("line " + std::to_string(i));
    }
    // Taken before the log is cleared, because the report quotes the log.
    const std::string text = CrashReport::text("signal 11 (segmentation fault)");
    Log::clear();
    Log::setEcho(true);
    // The default handling is put back so that a later crash in this process does not go to this
    // test's report.
    std::signal(SIGSEGV, SIG_DFL);
    std::signal(SIGABRT, SIG_DFL);

    EXPECT_NE(text.find("game 1.2.3 stopped unexpectedly."), std::string::npos) << text;
    EXPECT_NE(text.find("cause: signal 11 (segmentation fault)"), std::string::npos);
    EXPECT_NE(text.find("scene: 4"), std::string::npos);
    EXPECT_EQ(text.find("line 4\n"), std::string::npos) << "older lines are left out";
    EXPECT_NE(text.find("line 5\n"), std::string::npos);
    EXPECT_NE(text.find("line 24\n"), std::string::npos);
}

// Runs in the child process of the death test, so the handlers installed here never affect the
// parent.
void crashAfterInstalling(const std::filesystem::path& file) {
    CrashReport::install(file, "game 1.2.3");
    CrashReport::setScene(2);
    Log::line("about to fall over");
    std::raise(SIGSEGV);
}

TEST(CrashReportDeathTest, AFatalSignalLeavesTheReportAndStillEndsTheProcess) {
    test::TestData folder;
    const auto file = folder.root() / "player" / "crash-report.txt";
    // The process has to die of the signal itself; an ordinary exit after writing the report would
    // not match.
    EXPECT_EXIT(crashAfterInstalling(file), testing::KilledBySignal(SIGSEGV), "");
    const std::string text = readFile(file);
    EXPECT_NE(text.find("cause: signal 11 (segmentation fault)"), std::string::npos) << text;
    EXPECT_NE(text.find("scene: 2"), std::string::npos);
    EXPECT_NE(text.find("about to fall over"), std::string::npos);
}

// Thrown on a thread of its own: the exception goes straight to the terminate handler, as one
// escaping main would, instead of being caught by the test framework.
void throwUncaught(const std::filesystem::path& file) {
    CrashReport::install(file, "game 1.2.3");
    // The exception leaves the thread's function, so std::terminate runs and join() never returns.
    // The process then ends by SIGABRT.
    std::thread([] { throw std::runtime_error("the level ran out of floor"); }).join();
}

TEST(CrashReportDeathTest, AnUncaughtExceptionIsNamedInTheReport) {
    test::TestData folder;
    const auto file = folder.root() / "crash-report.txt";
    EXPECT_EXIT(throwUncaught(file), testing::KilledBySignal(SIGABRT), "");
    EXPECT_NE(readFile(file).find("cause: uncaught exception: the level ran out of floor"),
              std::string::npos);
}

} // namespace
} // namespace bb
