#pragma once

#include <string_view>

namespace bb::test {

/// The path a source line includes (`#include <a/b.h>`, `  #  include "a/b.h"`), without its
/// brackets or quotes; empty when the line includes nothing. Without std::regex, which GCC 12
/// flags as maybe-uninitialized under the sanitizers.
inline std::string_view includedPath(std::string_view line) {
    auto skipSpace = [&line] {
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
            line.remove_prefix(1);
        }
    };
    auto take = [&line](std::string_view word) {
        if (!line.starts_with(word)) {
            return false;
        }
        line.remove_prefix(word.size());
        return true;
    };
    skipSpace();
    if (!take("#")) {
        return {};
    }
    skipSpace();
    if (!take("include")) {
        return {};
    }
    skipSpace();
    const bool angled = take("<");
    if (!angled && !take("\"")) {
        return {};
    }
    const auto end = line.find(angled ? '>' : '"');
    return end == std::string_view::npos ? std::string_view{} : line.substr(0, end);
}

} // namespace bb::test
