// Which physics layers collide, read from data/layers.json beside the layer table:
//
//   {
//     "layers": ["Default", "Player", "Enemies", "Pickups", "Effects"],
//     "ignore": [["Player", "Pickups"], ["Effects", "Effects"]]
//   }
//
// "ignore" is optional. Each entry is a pair of layer names whose colliders pass through each
// other and never report to each other (solid contacts and trigger areas alike); the order
// within a pair does not matter, and a layer may be paired with itself. Every pair not listed
// collides. An entry naming an unknown layer is left out with one log line; the rest apply.
// Segment, circle and point tests do not use the matrix: they take a layer mask instead.
#pragma once

#include "engine/core/DataFolder.h"

#include <array>
#include <cstdint>

namespace bb {

/// The layer collision matrix: one bit per layer pair.
class LayerMatrix {
  public:
    static constexpr int maxLayers = 32;

    LayerMatrix() { rows_.fill(~0u); }
    /// Applies the "ignore" list of data/layers.json, when there is one. Problems are logged.
    void load(GameData& data);

    bool collide(int a, int b) const;
    void set(int a, int b, bool collide);
    /// The layers that collide with `layer`, one bit each.
    std::uint32_t row(int layer) const;

  private:
    std::array<std::uint32_t, maxLayers> rows_{};
};

} // namespace bb
