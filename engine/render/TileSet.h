#pragma once

#include "engine/core/DataFolder.h"
#include "engine/render/Picture.h"

#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace bb {

/// A rectangle in sheet pixels.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    constexpr bool operator==(const PixelRect&) const = default;
};

/// A tile id as stored in a map, with the flip flags Tiled keeps in its high bits.
struct TileGid {
    static constexpr std::uint32_t flipHorizontal = 0x80000000u;
    static constexpr std::uint32_t flipVertical = 0x40000000u;
    static constexpr std::uint32_t flipDiagonal = 0x20000000u;
    static constexpr std::uint32_t rotateHex = 0x10000000u; // hexagonal maps only; ignored
    static constexpr std::uint32_t flagBits = 0xF0000000u;

    std::uint32_t id = 0; // 0: empty cell
    bool flipH = false;
    bool flipV = false;
    /// Swaps x and y (done before the other two flips).
    bool flipD = false;

    static TileGid decode(std::uint32_t raw) {
        return {raw & ~flagBits, (raw & flipHorizontal) != 0, (raw & flipVertical) != 0,
                (raw & flipDiagonal) != 0};
    }
};

/// How to draw a tile with a flip-then-turn blit: mirror first, then turn clockwise on screen.
struct TileOrientation {
    bool mirrorX = false;
    bool mirrorY = false;
    double clockwiseDegrees = 0;
    constexpr bool operator==(const TileOrientation&) const = default;
};
TileOrientation orientationOf(const TileGid& gid);

/// A Tiled tile set (.tsj) with its grid PNG. Loaded by reference
/// ("levels/tilesets/forest.tsj") as Asset<TileSet>; the level loader takes the tiles'
/// collision flags from the same asset the renderer draws.
class TileSet {
  public:
    /// Throws DataError naming the file and the field.
    static std::shared_ptr<const TileSet> loadAsset(const AssetPath& path);
    /// Parses a tile set from its JSON text; `file` is its path in the folder, where the PNG
    /// is looked up beside it.
    static std::shared_ptr<const TileSet> parse(const std::string& text, const DataFolder& folder,
                                                const std::string& file);

    const std::string& file() const { return file_; }
    const std::string& name() const { return name_; }
    const Picture& picture() const { return *picture_; }
    std::shared_ptr<const Picture> sharedPicture() const { return picture_; }
    int tileWidth() const { return tileWidth_; }
    int tileHeight() const { return tileHeight_; }
    int columns() const { return columns_; }
    int tileCount() const { return tileCount_; }
    int margin() const { return margin_; }
    int spacing() const { return spacing_; }

    /// Where tile `localId` (0-based) lies in the sheet; false when the set has no such tile.
    bool tileRect(int localId, PixelRect& out) const;
    /// The Tiled "properties" list of a tile, or null when it has none.
    const nlohmann::json* tileProperties(int localId) const;
    /// Whether the tile has the bool property `name` set to true ("solid", "oneway").
    bool tileFlag(int localId, std::string_view name) const;

  private:
    std::string file_;
    std::string name_;
    std::shared_ptr<Picture> picture_;
    int tileWidth_ = 0, tileHeight_ = 0, columns_ = 0, tileCount_ = 0, margin_ = 0, spacing_ = 0;
    std::map<int, nlohmann::json> properties_;
};

} // namespace bb
