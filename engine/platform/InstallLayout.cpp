/*
 * Finds the game's data folder from where the program lives: for /opt/game/bin and the name demo
 * it tries /opt/game/share/demo, and gives the fallback if scenes.json is not there.
 */
#include "engine/platform/InstallLayout.h"

#include <SDL.h>
#include <system_error>

namespace bb {

std::string installedDataDir(const std::filesystem::path& programDir, const std::string& appName,
                             const std::string& fallback) {
    if (programDir.empty()) {
        return fallback;
    }
    const std::filesystem::path data = programDir / ".." / "share" / appName;
    std::error_code error;
    if (std::filesystem::is_regular_file(data / "scenes.json", error)) {
        // If tidying fails, the path with its ".." still names the same folder.
        const std::filesystem::path tidy = std::filesystem::weakly_canonical(data, error);
        return (error ? data : tidy).string();
    }
    return fallback;
}

std::filesystem::path programDir() {
    char* base = SDL_GetBasePath();
    if (base == nullptr) {
        return {};
    }
    std::filesystem::path dir(base);
    // SDL leaves the string to the caller to free, so it is copied first.
    SDL_free(base);
    return dir;
}

} // namespace bb
