/*
 * Chooses the folder for a player's files by trying the environment first, then the system's user
 * record, and returns the first usable answer without creating anything.
 */
#include "engine/prefs/UserDir.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace bb {

namespace {
// A variable that is set but empty counts as unset.
const char* nonEmptyEnv(const char* name) {
    const char* v = std::getenv(name);
    return (v != nullptr && *v != '\0') ? v : nullptr;
}
} // namespace

std::filesystem::path userDataDir(const std::string& appName, const std::string& variable) {
    if (const char* dir = variable.empty() ? nullptr : nonEmptyEnv(variable.c_str())) {
        // Used as it stands, without `appName` added.
        return dir;
    }
    // The XDG rules ignore a relative XDG_DATA_HOME.
    if (const char* xdg = nonEmptyEnv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
        return std::filesystem::path(xdg) / appName;
    }
    const char* home = nonEmptyEnv("HOME");
    if (home == nullptr) {
        if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) {
            home = pw->pw_dir;
        }
    }
    // With no home known, the result is a hidden folder relative to the working directory, such as
    // `.game`.
    if (home == nullptr) {
        return std::filesystem::path("." + appName);
    }
    return std::filesystem::path(home) / ".local" / "share" / appName;
}

} // namespace bb
