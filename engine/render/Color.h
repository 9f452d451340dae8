#pragma once

#include "engine/core/FieldCodec.h"

#include <algorithm>
#include <cstdint>

namespace bb {

/// A colour with alpha, each channel 0..1. Data form: [r, g, b] or [r, g, b, a].
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;

    /// One channel as a byte, clamped.
    static std::uint8_t byte(float channel) {
        return static_cast<std::uint8_t>(std::clamp(channel, 0.0f, 1.0f) * 255.0f + 0.5f);
    }
};

template <> struct FieldCodec<Color> {
    static void read(const Json& v, Color& out, LoadContext&) {
        const bool shape = v.is_array() && (v.size() == 3 || v.size() == 4) &&
                           std::all_of(v.begin(), v.end(), [](const Json& e) {
                               return e.is_number() && e.get<float>() >= 0 && e.get<float>() <= 1;
                           });
        if (!shape) {
            throw DataError("expected [r, g, b] or [r, g, b, a], each from 0 to 1");
        }
        out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(),
               v.size() == 4 ? v[3].get<float>() : 1.0f};
    }
};

} // namespace bb
