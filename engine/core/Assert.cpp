#include "engine/core/Assert.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace bb {
namespace {
// The compiler names files by their full path; from the source tree's top folder on is what
// a reader needs (the first such folder, so tests/engine/... keeps its "tests/").
std::string_view sourcePath(std::string_view file) {
    std::size_t from = file.size();
    for (std::string_view top : {"/engine/", "/game/", "/tests/", "/bench/"}) {
        from = std::min(from, file.find(top));
    }
    return from == file.size() ? file : file.substr(from + 1);
}

std::string where(const char* file, int line) {
    return std::string(sourcePath(file)) + ":" + std::to_string(line) + ": ";
}
} // namespace

void assertFailed(const char* condition, std::string_view message, const char* file, int line) {
    // Straight to standard error, whether or not the log echoes: the program ends here.
    const std::string text = where(file, line) + std::string(message) + " (" + condition + ")";
    std::fprintf(stderr, "error: %s\n", text.c_str());
    std::fflush(stderr);
    std::abort();
}

void failOnce(bool& reported, std::string_view message, const char* file, int line) {
    if (!reported) {
        reported = true;
        Log::error(where(file, line) + std::string(message));
    }
}

} // namespace bb
