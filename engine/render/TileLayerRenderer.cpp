/*
 * Holds a tile grid together with the tile sets its ids refer to, and answers which cells a view
 * touches, which raw id a cell holds, and which picture rectangle and orientation that id stands
 * for. Ids keep their flip bits in the grid and are decoded only when resolved. Rows count
 * downward from the top while world y grows upward, so row arithmetic subtracts from the top edge.
 * Replacing the grid or the sets re-arms the single log line about unknown ids.
 */
#include "engine/render/TileLayerRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace bb {

bool TileLayerRenderer::setGrid(int width, int height, std::vector<std::uint32_t> gids,
                                std::string& error) {
    // The sign test must come first: a negative size cast to size_t would turn huge. On failure
    // the previous grid stays in place.
    if (width < 0 || height < 0 ||
        gids.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        error = "tile layer '" + gameObject().name() + "': " + std::to_string(gids.size()) +
                " tiles do not fill a " + std::to_string(width) + "x" + std::to_string(height) +
                " grid";
        return false;
    }
    width_ = width;
    height_ = height;
    gids_ = std::move(gids);
    reportedUnknown_ = false;
    return true;
}

void TileLayerRenderer::setTileSets(std::vector<TileSetUse> sets) {
    // Dropping empty references here lets resolve use every entry's set without a null test.
    std::erase_if(sets, [](const TileSetUse& u) { return !u.set; });
    // Highest first, so the first entry not above an id is its owner. With sets at 1 and 101, id
    // 150 stops at 101 and becomes local tile 49.
    std::sort(sets.begin(), sets.end(),
              [](const TileSetUse& a, const TileSetUse& b) { return a.firstGid > b.firstGid; });
    sets_ = std::move(sets);
    reportedUnknown_ = false;
}

void TileLayerRenderer::addTileSet(std::uint32_t firstGid, Asset<TileSet> set) {
    auto sets = sets_;
    sets.push_back({firstGid, std::move(set)});
    setTileSets(std::move(sets));
}

std::uint32_t TileLayerRenderer::tile(int col, int row) const {
    if (col < 0 || row < 0 || col >= width_ || row >= height_) {
        return 0;
    }
    return gids_[static_cast<std::size_t>(row) * width_ + col];
}

Rect TileLayerRenderer::bounds(Vec2 position) const {
    const Vec2 tl = position + origin_;
    return {tl.x, tl.y - static_cast<float>(height_), tl.x + static_cast<float>(width_), tl.y};
}

TileLayerRenderer::CellRange TileLayerRenderer::visibleCells(Vec2 position,
                                                             const Rect& view) const {
    const Vec2 tl = position + origin_;
    // Clamps while still a float, since casting a float beyond int's range is undefined.
    auto clampTo = [](float v, int hi) {
        return static_cast<int>(std::clamp(v, 0.0f, static_cast<float>(hi)));
    };
    CellRange r;
    r.col0 = clampTo(std::floor(view.minX - tl.x), width_);
    r.col1 = clampTo(std::ceil(view.maxX - tl.x), width_);
    // The view's upper edge gives the first row. With the top at 10 and a view from y 3.5 to 8.2,
    // floor(1.8) and ceil(6.5) give rows 1 to 6.
    r.row0 = clampTo(std::floor(tl.y - view.maxY), height_);
    r.row1 = clampTo(std::ceil(tl.y - view.minY), height_);
    // A view with swapped edges becomes an empty range; two negative spans would otherwise
    // multiply to a positive count().
    if (r.col1 < r.col0) {
        r.col1 = r.col0;
    }
    if (r.row1 < r.row0) {
        r.row1 = r.row0;
    }
    return r;
}

bool TileLayerRenderer::resolve(std::uint32_t gid, ResolvedTile& out) const {
    const TileGid decoded = TileGid::decode(gid);
    if (decoded.id == 0) {
        return false;
    }
    for (const TileSetUse& use : sets_) {
        if (decoded.id >= use.firstGid) {
            if (use.set->tileRect(static_cast<int>(decoded.id - use.firstGid), out.source)) {
                out.set = use.set.get();
                out.orientation = orientationOf(decoded);
                return true;
            }
            // An id past the end of its owning set is unknown; it is not offered to sets with a
            // lower firstGid.
            break;
        }
    }
    if (!reportedUnknown_) {
        reportedUnknown_ = true;
        Log::line("tile layer '" + gameObject().name() + "': no tile set has tile id " +
                  std::to_string(decoded.id) + "; such cells stay empty");
    }
    return false;
}

void TileLayerRenderer::describe(TypeBuilder<TileLayerRenderer>& t) {
    t.field("color", &TileLayerRenderer::color_)
        .field("sortingLayer", &TileLayerRenderer::layer_)
        .field("order", &TileLayerRenderer::order_)
        .field("origin", &TileLayerRenderer::origin_);
}

} // namespace bb
