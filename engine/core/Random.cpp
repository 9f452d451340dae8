#include "engine/core/Random.h"

#include "engine/core/UniformDraws.h"

#include <algorithm>

namespace bb {

int Random::range(int a, int b) {
    if (a == b) {
        return a;
    }
    const int lo = std::min(a, b);
    const int hi = std::max(a, b);
    const auto span = static_cast<std::uint32_t>(std::int64_t{hi} - lo);
    return static_cast<int>(lo + std::int64_t{uniform::below(engine_, span)});
}

float Random::range(float a, float b) {
    const float lo = std::min(a, b);
    const float hi = std::max(a, b);
    // Draw over the closed interval: nextafter lets the top bound itself come out.
    const float top = std::nextafter(hi, hi + 1.0f);
    return uniform::unit(engine_) * (top - lo) + lo;
}

} // namespace bb
