#include "engine/core/Random.h"

#include <algorithm>

namespace bb {

int Random::range(int a, int b) {
    if (a == b) {
        return a;
    }
    const int lo = std::min(a, b);
    const int hi = std::max(a, b);
    return std::uniform_int_distribution<int>(lo, hi - 1)(engine_);
}

float Random::range(float a, float b) {
    const float lo = std::min(a, b);
    const float hi = std::max(a, b);
    // Draw over the closed interval: nextafter lets the top bound itself come out.
    return std::uniform_real_distribution<float>(lo, std::nextafter(hi, hi + 1.0f))(engine_);
}

} // namespace bb
