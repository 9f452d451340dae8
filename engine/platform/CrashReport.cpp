/*
 * Writes a short text report when the process dies from a fatal signal or an uncaught exception,
 * then lets it die. install fills the fixed path and program buffers and arms both handlers; until
 * then write refuses. Each handler puts its cause into words and hands them to write, which asks
 * text for the body. The body also draws on the scene index kept by setScene and on the tail of
 * the log.
 */
#include "engine/platform/CrashReport.h"

#include "engine/core/Log.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace bb {

namespace {
// Fixed storage: a handler running after memory went bad should allocate as little as it can.
char reportPath[4096] = {};
char reportProgram[128] = {};
// Stays -1 until setScene is first called, which tells a crash before the first scene from one in
// scene 0.
std::atomic<int> currentScene{-1};
std::atomic_flag writing = ATOMIC_FLAG_INIT;

const char* signalName(int signal) {
    switch (signal) {
    case SIGSEGV:
        return "segmentation fault";
    case SIGABRT:
        return "abort";
    case SIGFPE:
        return "arithmetic error";
    case SIGILL:
        return "illegal instruction";
    case SIGBUS:
        return "bus error";
    default:
        return "fatal signal";
    }
}

void onFatalSignal(int signal) {
    char cause[64];
    std::snprintf(cause, sizeof cause, "signal %d (%s)", signal, signalName(signal));
    CrashReport::write(cause);
    // With the default action back, the raise ends the process by the same signal, so its parent
    // sees the real cause of death.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void onTerminate() {
    std::string cause = "uncaught exception";
    if (const std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& error) {
            cause += std::string(": ") + error.what();
        } catch (...) {
        }
    }
    CrashReport::write(cause);
    // Without this, abort would enter onFatalSignal, whose report would replace this one with a
    // bare "signal 6 (abort)".
    std::signal(SIGABRT, SIG_DFL);
    std::abort();
}
} // namespace

void CrashReport::install(const std::filesystem::path& file, std::string_view program) {
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    std::snprintf(reportPath, sizeof reportPath, "%s", file.c_str());
    std::snprintf(reportProgram, sizeof reportProgram, "%.*s", static_cast<int>(program.size()),
                  program.data());
    for (const int signal : {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS}) {
        std::signal(signal, onFatalSignal);
    }
    std::set_terminate(onTerminate);
}

void CrashReport::setScene(int index) {
    currentScene.store(index, std::memory_order_relaxed);
}

std::string CrashReport::text(std::string_view cause) {
    std::string out = std::string(reportProgram) + " stopped unexpectedly.\n";
    out += "cause: " + std::string(cause) + "\n";
    out += "scene: " + std::to_string(currentScene.load(std::memory_order_relaxed)) + "\n";
    out += "last log lines:\n";
    const auto& lines = Log::lines();
    // With 50 lines the report starts at index 30. With 20 or fewer it starts at 0, as the
    // unsigned subtraction would wrap.
    const std::size_t first = lines.size() > logLines ? lines.size() - logLines : 0;
    for (std::size_t i = first; i < lines.size(); ++i) {
        out += "  " + lines[i] + "\n";
    }
    return out;
}

bool CrashReport::write(std::string_view cause) {
    // A second fault while writing the first report must not loop.
    if (reportPath[0] == '\0' || writing.test_and_set()) {
        return false;
    }
    const int fd = ::open(reportPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    bool written = false;
    if (fd >= 0) {
        const std::string report = text(cause);
        written = ::write(fd, report.data(), report.size()) == static_cast<ssize_t>(report.size());
        ::close(fd);
    }
    writing.clear();
    return written;
}

} // namespace bb
