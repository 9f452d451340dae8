#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace bb {

enum class LogLevel { Info, Warning, Error };

/// The engine log: the last `kept` lines in order (the headless report lists them), each with
/// its level, echoed to standard error (warnings and errors with their level in front).
class Log {
  public:
    /// Enough for a long run's complaints without a stuck message growing memory for ever.
    static constexpr std::size_t kept = 4000;

    static void write(LogLevel level, std::string text);
    static void info(std::string text) { write(LogLevel::Info, std::move(text)); }
    static void warning(std::string text) { write(LogLevel::Warning, std::move(text)); }
    static void error(std::string text) { write(LogLevel::Error, std::move(text)); }
    /// A warning: what most of the engine reports is bad data or misuse it got past.
    static void line(std::string text) { warning(std::move(text)); }

    /// The kept lines, oldest first; levels()[i] is the level of lines()[i].
    static const std::deque<std::string>& lines();
    static const std::deque<LogLevel>& levels();
    /// Lines of this level written since the program started, also those no longer kept.
    static std::size_t written(LogLevel level);
    static void clear();
    /// Stops echoing to standard error (benchmarks, quiet tests); lines are still kept.
    static void setEcho(bool echo);
};

std::string_view levelName(LogLevel level);

} // namespace bb
