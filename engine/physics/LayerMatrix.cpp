/*
 * Stores which layers collide as 32 rows of 32 bits and clears bits for the pairs the data file
 * lists. Each pair is written in both rows, so a lookup may name the layers in either order.
 * Layers out of range collide with nothing and cannot be set.
 */
#include "engine/physics/LayerMatrix.h"

#include "engine/core/Log.h"

#include <filesystem>

namespace bb {

namespace {
// Guards the array index and the shifts, as shifting a 32-bit value by 32 or more is undefined.
bool valid(int layer) {
    return layer >= 0 && layer < LayerMatrix::maxLayers;
}
} // namespace

bool LayerMatrix::collide(int a, int b) const {
    return valid(a) && valid(b) && ((rows_[a] >> b) & 1u) != 0;
}

// set(1, 3, false) clears bit 3 of row 1 and bit 1 of row 3. For a layer paired with itself both
// lines write the same bit.
void LayerMatrix::set(int a, int b, bool collide) {
    if (!valid(a) || !valid(b)) {
        return;
    }
    if (collide) {
        rows_[a] |= 1u << b;
        rows_[b] |= 1u << a;
    } else {
        rows_[a] &= ~(1u << b);
        rows_[b] &= ~(1u << a);
    }
}

std::uint32_t LayerMatrix::row(int layer) const {
    return valid(layer) ? rows_[layer] : 0u;
}

void LayerMatrix::load(GameData& data) {
    std::error_code ec;
    // The error code overload does not throw, so a missing file simply leaves the matrix as it
    // was.
    if (!std::filesystem::is_regular_file(data.root() / "layers.json", ec)) {
        return;
    }
    std::string error;
    auto doc = data.json("layers.json", error);
    if (!doc) {
        return; // the layer table has reported it already
    }
    if (!doc->is_object() || !doc->contains("ignore")) {
        return;
    }
    const auto& list = (*doc)["ignore"];
    if (!list.is_array()) {
        Log::line("layers.json: field 'ignore': expected a list of [layerA, layerB] pairs; "
                  "every layer collides with every other");
        return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& pair = list[i];
        const std::string where = "layers.json: field 'ignore': entry " + std::to_string(i);
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
            Log::line(where + ": expected [layerA, layerB]; entry ignored");
            continue;
        }
        const int a = data.layers().index(pair[0].get<std::string>());
        const int b = data.layers().index(pair[1].get<std::string>());
        // A negative index means the name is not in the layer table; the message names the first
        // of the two that failed.
        if (a < 0 || b < 0) {
            Log::line(where + ": unknown layer '" + pair[a < 0 ? 0 : 1].get<std::string>() +
                      "'; entry ignored");
            continue;
        }
        set(a, b, false);
    }
}

} // namespace bb
