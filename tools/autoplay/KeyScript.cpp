#include "tools/autoplay/KeyScript.h"

#include "engine/input/InputScript.h"
#include "engine/platform/Runner.h"

#include <cmath>
#include <cstdio>

namespace bb {

namespace {

// Seconds from the first frame to the start of frame `frame`, rounded down to the recorder's
// ten-thousandths so that a replay applies the line in that same frame.
std::string stamp(long frame) {
    const double t = static_cast<double>(frame) * Runner::headlessFrameSeconds;
    char text[32];
    std::snprintf(text, sizeof text, "%.4f ", std::floor(t * 10000.0 + 1e-6) / 10000.0);
    return text;
}

void addChanges(std::string& script, long frame, const Controls& before, const Controls& now) {
    const auto was = heldKeys(before);
    const auto is = heldKeys(now);
    for (std::size_t k = 0; k < is.size(); ++k) {
        if (was[k].second != is[k].second) {
            const ScriptEvent event{
                .kind = ScriptEvent::Kind::Key, .key = is[k].first, .down = is[k].second};
            script += stamp(frame) + scriptLine(event) + "\n";
        }
    }
}

} // namespace

std::string keyScript(const std::vector<Segment>& segments) {
    std::string script;
    Controls held;
    long frame = 0;
    for (const Segment& segment : segments) {
        for (int i = 0; i < segment.frames; ++i, ++frame) {
            addChanges(script, frame, held, segment.at(i));
            held = segment.at(i);
        }
    }
    addChanges(script, frame, held, {});
    return script;
}

} // namespace bb
