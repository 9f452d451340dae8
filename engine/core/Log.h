#pragma once

#include <string>
#include <vector>

namespace bb {

/// The engine log: every line is kept in order (the headless report lists them) and echoed
/// to standard error.
class Log {
  public:
    static void line(std::string text);
    static const std::vector<std::string>& lines();
    static void clear();
    /// Stops echoing to standard error (benchmarks, quiet tests); lines are still kept.
    static void setEcho(bool echo);
};

} // namespace bb
