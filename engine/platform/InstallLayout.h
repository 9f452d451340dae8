#pragma once

#include <filesystem>
#include <string>

namespace bb {

/// The data folder of an installed game: `<prefix>/share/<appName>` beside `<prefix>/bin`,
/// found from the folder the program itself lives in, so an installed tree works from any
/// prefix. `fallback` (the source tree's data) when the program is not installed that way.
/// A folder counts as the data folder only if it holds the scene list.
std::string installedDataDir(const std::filesystem::path& programDir, const std::string& appName,
                             const std::string& fallback);

/// The folder of the running program, or an empty path when the platform cannot tell.
std::filesystem::path programDir();

} // namespace bb
