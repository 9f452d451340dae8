#include "engine/prefs/UserDir.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace bb {

namespace {
const char* nonEmptyEnv(const char* name) {
    const char* v = std::getenv(name);
    return (v != nullptr && *v != '\0') ? v : nullptr;
}
} // namespace

std::filesystem::path userDataDir() {
    if (const char* dir = nonEmptyEnv("BLADEBOW_USER_DIR")) {
        return dir;
    }
    // The XDG rules ignore a relative XDG_DATA_HOME.
    if (const char* xdg = nonEmptyEnv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
        return std::filesystem::path(xdg) / "bladebow";
    }
    const char* home = nonEmptyEnv("HOME");
    if (home == nullptr) {
        if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) {
            home = pw->pw_dir;
        }
    }
    if (home == nullptr) {
        return std::filesystem::path(".bladebow");
    }
    return std::filesystem::path(home) / ".local" / "share" / "bladebow";
}

} // namespace bb
