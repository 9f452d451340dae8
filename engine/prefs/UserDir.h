#pragma once

#include <filesystem>

namespace bb {

/// The folder of the player's own files (preferences, controller mappings):
/// $BLADEBOW_USER_DIR if set, else $XDG_DATA_HOME/bladebow, else ~/.local/share/bladebow.
/// It may not exist yet; writers create it.
std::filesystem::path userDataDir();

} // namespace bb
