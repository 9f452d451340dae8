#pragma once

#include "engine/core/Math.h"

#include <vector>

namespace bb {

/// A grid of tiles, row 0 at the top (as Tiled stores it); one tile is one world unit.
struct TileGrid {
    int width = 0;
    int height = 0;
    std::vector<bool> cells; // width * height, row-major from the top row

    bool at(int column, int row) const {
        return column >= 0 && row >= 0 && column < width && row < height &&
               cells[static_cast<std::size_t>(row * width + column)];
    }
};

/// Outlines of the solid regions as closed loops in world units (y up, the grid's bottom-left
/// corner at the origin), counter-clockwise around solid ground so that one-sided chain
/// shapes face outward. Straight runs are one edge each: nothing snags on tile seams.
std::vector<std::vector<Vec2>> solidOutlines(const TileGrid& solid);

/// The tops of one-way ledges: one open polyline per horizontal run, running right to left
/// so that a one-sided chain collides from above only.
std::vector<std::vector<Vec2>> ledgeTops(const TileGrid& ledges);

} // namespace bb
