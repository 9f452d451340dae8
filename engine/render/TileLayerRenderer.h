#pragma once

#include "engine/core/Registry.h"
#include "engine/render/Color.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/TileSet.h"
#include "engine/render/View.h"

#include <cstdint>
#include <vector>

namespace bb {

/// Level terrain: a grid of Tiled tile ids, one world unit per tile, drawn only where the
/// camera looks. Row 0 is the top row. The object's scale and rotation do not apply.
class TileLayerRenderer : public Component {
  public:
    /// A tile set and the first map id it covers (Tiled's "firstgid").
    struct TileSetUse {
        std::uint32_t firstGid = 1;
        Asset<TileSet> set;
    };
    /// One cell resolved for drawing.
    struct ResolvedTile {
        const TileSet* set = nullptr;
        PixelRect source;
        TileOrientation orientation;
    };
    /// Columns [col0, col1) and rows [row0, row1).
    struct CellRange {
        int col0 = 0, row0 = 0, col1 = 0, row1 = 0;
        int count() const { return (col1 - col0) * (row1 - row0); }
    };

    /// Raw map ids (flags in the high bits), row by row from the top; false with an error when
    /// the list does not hold width x height ids.
    bool setGrid(int width, int height, std::vector<std::uint32_t> gids, std::string& error);
    /// Tile sets in any order; each covers ids from its firstGid up to the next one's.
    void setTileSets(std::vector<TileSetUse> sets);
    void addTileSet(std::uint32_t firstGid, Asset<TileSet> set);
    /// The top-left corner of cell (0, 0), relative to the object's position.
    void setOrigin(Vec2 topLeft) { origin_ = topLeft; }
    Vec2 origin() const { return origin_; }

    int width() const { return width_; }
    int height() const { return height_; }
    std::uint32_t tile(int col, int row) const;
    const std::vector<std::uint32_t>& grid() const { return gids_; }
    const std::vector<TileSetUse>& tileSets() const { return sets_; }

    const Color& color() const { return color_; }
    SortingLayer sortingLayer() const { return layer_; }
    int order() const { return order_; }

    /// World bounds of the whole grid with the object at `position`.
    Rect bounds(Vec2 position) const;
    /// The cells that touch `view`, clamped to the grid.
    CellRange visibleCells(Vec2 position, const Rect& view) const;
    /// False for an empty cell or an id no tile set covers (reported once per layer).
    bool resolve(std::uint32_t gid, ResolvedTile& out) const;

    static void describe(TypeBuilder<TileLayerRenderer>& t);

  private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> gids_;
    std::vector<TileSetUse> sets_; // by firstGid, highest first
    Vec2 origin_{};
    Color color_{};
    SortingLayer layer_{};
    int order_ = 0;
    mutable bool reportedUnknown_ = false;
};

} // namespace bb
