/*
 * Formats log lines for standard error and keeps recent ones, with their levels, in a single store
 * shared by the static Log functions.
 */
#include "engine/core/Log.h"

#include <array>
#include <cstdio>

namespace bb {
namespace {
struct Store {
    std::deque<std::string> lines;
    std::deque<LogLevel> levels;
    std::array<std::size_t, 3> written{};
};
// Built on first use, so a write during static initialisation elsewhere still finds a live store.
Store& store() {
    static Store s;
    return s;
}
bool echoOn = true;
} // namespace

std::string_view levelName(LogLevel level) {
    // Indexed by the enum value, so the order must match LogLevel.
    static constexpr std::array<std::string_view, 3> names{"info", "warning", "error"};
    return names[static_cast<std::size_t>(level)];
}

void Log::write(LogLevel level, std::string text) {
    if (echoOn) {
        if (level == LogLevel::Info) {
            std::fprintf(stderr, "%s\n", text.c_str());
        } else {
            std::fprintf(stderr, "%s: %s\n", levelName(level).data(), text.c_str());
        }
    }
    Store& s = store();
    ++s.written[static_cast<std::size_t>(level)];
    // Both queues drop their front together to keep indexes paired; the written counts stay.
    if (s.lines.size() == kept) {
        s.lines.pop_front();
        s.levels.pop_front();
    }
    s.lines.push_back(std::move(text));
    s.levels.push_back(level);
}

const std::deque<std::string>& Log::lines() {
    return store().lines;
}
const std::deque<LogLevel>& Log::levels() {
    return store().levels;
}
std::size_t Log::written(LogLevel level) {
    return store().written[static_cast<std::size_t>(level)];
}
// Empties the kept lines but not the written totals.
void Log::clear() {
    store().lines.clear();
    store().levels.clear();
}
void Log::setEcho(bool echo) {
    echoOn = echo;
}

} // namespace bb
