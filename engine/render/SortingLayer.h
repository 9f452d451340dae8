#pragma once

#include "engine/core/FieldCodec.h"

#include <string>
#include <string_view>
#include <vector>

namespace bb {

/// Sorting layers, drawn in this order: "Background", "Default", "Foreground", "UI". A fixed
/// list rather than data: every scene shares it, and the renderer sorts by index.
struct SortingLayer {
    int index = 1; // "Default"

    static const std::vector<std::string>& names();
    /// -1 for an unknown name.
    static int find(std::string_view name);
    const std::string& name() const { return names()[static_cast<std::size_t>(index)]; }
    constexpr bool operator==(const SortingLayer&) const = default;
};

template <> struct FieldCodec<SortingLayer> {
    static void read(const Json& v, SortingLayer& out, LoadContext&) {
        const int index = v.is_string() ? SortingLayer::find(v.get<std::string>()) : -1;
        if (index < 0) {
            std::string known;
            for (const auto& n : SortingLayer::names()) {
                known += (known.empty() ? "" : ", ") + n;
            }
            throw DataError("unknown sorting layer " + shownValue(v) + " (known: " + known + ")");
        }
        out.index = index;
    }
};

} // namespace bb
