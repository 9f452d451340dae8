#pragma once

#include <filesystem>
#include <string>

namespace bb {

/// The folder name used when the application gives none.
inline constexpr const char* defaultAppName = "game";

/// The folder of the player's own files (preferences, controller mappings): the folder named
/// by the environment variable `variable` if it is set (none when `variable` is empty), else
/// $XDG_DATA_HOME/`appName`, else ~/.local/share/`appName`.
/// It may not exist yet; writers create it.
std::filesystem::path userDataDir(const std::string& appName = defaultAppName,
                                  const std::string& variable = {});

} // namespace bb
