#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace bb {

/// A crash leaves a note instead of vanishing: on a fatal signal or an uncaught exception a
/// short report (version, scene, the last log lines) is written to a file in the player's
/// folder, then the process ends as it would have.
class CrashReport {
  public:
    /// Arms the handlers. `file` is where the report goes (its folder is made now, while
    /// that is still safe to do); `program` names the program and its version.
    static void install(const std::filesystem::path& file, std::string_view program);
    /// The scene the report names; the frame loop keeps it current.
    static void setScene(int index);
    /// The report's text for a cause ("signal 11 (segmentation fault)", "uncaught
    /// exception: ..."), as the handlers write it.
    static std::string text(std::string_view cause);
    /// Writes the report now; false if the file could not be written.
    static bool write(std::string_view cause);

    /// Log lines the report repeats, newest last.
    static constexpr std::size_t logLines = 20;
};

} // namespace bb
