#pragma once

#include "engine/core/DataFolder.h"
#include "engine/core/FieldCodec.h"
#include "engine/render/TileSet.h"

#include <cstdint>
#include <string>
#include <vector>

namespace bb {

/// A custom property of a map, layer, object or tile: its Tiled type and JSON value.
struct TiledProperty {
    std::string name;
    std::string type; // "string", "int", "float", "bool", "color", "file", "object", "class"
    Json value;
};

struct TiledObject {
    int id = 0;
    std::string name;
    std::string type; // the template the object places
    float x = 0, y = 0, width = 0, height = 0, rotation = 0;
    bool point = false;
    bool visible = true;
    std::vector<TiledProperty> properties;
};

/// A tile set used by a map: the TileSet asset the renderer draws, so the .tsj is read once.
struct TiledTileset {
    int firstGid = 1;
    std::string file; // the .tsj, relative to data/
    Asset<TileSet> set;

    bool flag(int localId, const std::string& name) const { return set->tileFlag(localId, name); }
};

struct TiledLayer {
    enum class Kind { Tiles, Objects, Image };
    Kind kind = Kind::Tiles;
    std::string name;
    int width = 0, height = 0;
    std::vector<std::uint32_t> gids; // with Tiled's flip flags in the top bits
    std::vector<TiledObject> objects;
    std::string image; // relative to data/
    float parallaxX = 1, parallaxY = 1, offsetX = 0, offsetY = 0, opacity = 1;
    bool visible = true, repeatX = false;
    std::vector<TiledProperty> properties;
};

/// A Tiled JSON map (orthogonal, finite), with its tile sets loaded from the asset store.
struct TiledMap {
    std::string file;
    int width = 0, height = 0, tileWidth = 96, tileHeight = 96;
    std::vector<TiledLayer> layers; // group layers flattened, in drawing order
    std::vector<TiledTileset> tilesets;
    std::vector<TiledProperty> properties;

    static constexpr std::uint32_t flipBits = 0xE0000000u;
    /// The tile set holding a gid (flip bits ignored), or null.
    const TiledTileset* tilesetFor(std::uint32_t gid) const;
};

/// Reads a map under data/. Throws DataError naming the file and the item at fault.
TiledMap readTiledMap(GameData& data, const std::string& file);

/// The property of that name, or null.
const TiledProperty* findProperty(const std::vector<TiledProperty>& properties,
                                  const std::string& name);

} // namespace bb
