/*
 * Turns a time inside a clip into what the clip shows then: a sprite frame number or the channel
 * values of a keyed property.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace bb {

KeyValue PropertyTrack::sample(float time) const {
    if (keys.empty()) {
        return {};
    }
    if (time <= keys.front().time) {
        return keys.front().value;
    }
    if (time >= keys.back().time) {
        return keys.back().value;
    }
    // First key after the time; keys are few, but clips like a story run long.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const PropertyKey& k) { return t < k.time; });
    const PropertyKey& b = *next;
    const PropertyKey& a = *std::prev(next);
    if (property == AnimatedProperty::Active) {
        return a.value;
    }
    // Keys of value 10 at 1 s and 20 at 3 s, sampled at 1.5 s, give f = 0.25 and the value 12.5.
    const float span = b.time - a.time;
    const float f = span > 0 ? (time - a.time) / span : 1.0f;
    KeyValue v{};
    for (int i = 0; i < 4; ++i) {
        v[i] = a.value[i] + (b.value[i] - a.value[i]) * f;
    }
    return v;
}

int AnimationClip::frameAt(double localTime) const {
    const int count = static_cast<int>(frames.size());
    if (count == 0) {
        return -1;
    }
    // At 12 fps, 0.3 s gives floor(3.6) = 3. With 12 frames the end of the clip, 1 s, would give
    // 12 and is held at 11.
    const int frame = static_cast<int>(std::floor(localTime * fps));
    return std::clamp(frame, 0, count - 1);
}

} // namespace bb
