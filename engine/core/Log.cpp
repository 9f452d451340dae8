#include "engine/core/Log.h"

#include <cstdio>

namespace bb {
namespace {
std::vector<std::string>& store() {
    static std::vector<std::string> lines;
    return lines;
}
bool echoOn = true;
} // namespace

void Log::line(std::string text) {
    if (echoOn) {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
    store().push_back(std::move(text));
}

const std::vector<std::string>& Log::lines() {
    return store();
}
void Log::clear() {
    store().clear();
}
void Log::setEcho(bool echo) {
    echoOn = echo;
}

} // namespace bb
