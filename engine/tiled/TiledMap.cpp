/*
 * Reads a Tiled JSON map into plain structures and refuses what it cannot represent. The reader
 * loads the document first, and the other reads take references into it. Map fields come first,
 * then tile sets, then layers, with groups flattened into one list. Optional fields fall back to a
 * default when absent, but a value of the wrong kind throws a DataError naming the file and the
 * place, so a caller gets either a complete map or an exception.
 */
#include "engine/tiled/TiledMap.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <type_traits>

namespace bb {

namespace {

/// Resolves a path written in a Tiled file (relative to that file) to a path under data/.
std::string besideFile(const std::string& file, const std::string& relative) {
    // With the file "maps/a.json", "../tiles/b.tsj" becomes "tiles/b.tsj". The path is tidied as
    // text alone, without looking at the disk.
    std::filesystem::path p = std::filesystem::path(file).parent_path() / relative;
    return p.lexically_normal().generic_string();
}

// Typed access to one map file. References from document() and list() can point into the JSON held
// here, so the reader must outlive their use.
class Reader {
  public:
    Reader(GameData& data, std::string file) : data_(data), file_(std::move(file)) {}

    // Never returns, so callers can go on as if the tested condition held.
    [[noreturn]] void fail(const std::string& where, const std::string& what) const {
        throw DataError(file_ + ": " + where + ": " + what);
    }

    const Json& document() {
        std::string error;
        doc_ = data_.json(file_, error);
        if (!doc_) {
            throw DataError(error);
        }
        if (!doc_->is_object()) {
            fail("map", "expected a Tiled JSON map");
        }
        return *doc_;
    }

    template <class T>
    T number(const Json& o, const char* key, const std::string& where, T fallback) {
        auto it = o.find(key);
        if (it == o.end()) {
            return fallback;
        }
        double v = 0;
        // Refused before the cast at the end, which is undefined for a double that the target type
        // cannot hold.
        if (!plausibleNumber(*it, v)) {
            fail(where, std::string("field '") + key + "': expected a number from -1e6 to 1e6");
        }
        // For whole-number types 2.5 is an error rather than being cut to 2, while 2.0 passes.
        if (std::is_integral_v<T> && v != std::floor(v)) {
            fail(where, std::string("field '") + key + "': expected a whole number");
        }
        return static_cast<T>(v);
    }

    bool flag(const Json& o, const char* key, const std::string& where, bool fallback) {
        auto it = o.find(key);
        if (it == o.end()) {
            return fallback;
        }
        if (!it->is_boolean()) {
            fail(where, std::string("field '") + key + "': expected true or false");
        }
        return it->get<bool>();
    }

    /// The list under `key`, or an empty one when there is none.
    const Json& list(const Json& o, const char* key, const std::string& where) {
        // Static, because a reference to it is returned and must stay valid after the call.
        static const Json none = Json::array();
        auto it = o.find(key);
        if (it == o.end()) {
            return none;
        }
        if (!it->is_array()) {
            fail(where, std::string("field '") + key + "': expected a list");
        }
        return *it;
    }

    // A missing key gives an empty text, so callers cannot tell it from a key that holds one.
    std::string text(const Json& o, const char* key, const std::string& where) {
        auto it = o.find(key);
        if (it == o.end()) {
            return {};
        }
        if (!it->is_string()) {
            fail(where, std::string("field '") + key + "': expected a text");
        }
        return it->get<std::string>();
    }

    std::vector<TiledProperty> properties(const Json& o, const std::string& where) {
        std::vector<TiledProperty> out;
        auto it = o.find("properties");
        if (it == o.end()) {
            return out;
        }
        if (!it->is_array()) {
            fail(where, "field 'properties': expected a list");
        }
        for (const Json& p : *it) {
            if (!p.is_object() || !p.contains("name") || !p["name"].is_string() ||
                !p.contains("value")) {
                fail(where, "a property needs a name and a value");
            }
            const std::string type = text(p, "type", where);
            // A property without a type counts as a string. The value is passed on as it stands,
            // with no check against the type.
            out.push_back(
                {p["name"].get<std::string>(), type.empty() ? "string" : type, p["value"]});
        }
        return out;
    }

    TiledTileset tileset(const Json& ref, int index) {
        const std::string where = "tileset " + std::to_string(index);
        TiledTileset ts;
        ts.firstGid = number<int>(ref, "firstgid", where, 1);
        // Tile number 0 means an empty cell in Tiled, so no set may start there.
        if (ts.firstGid < 1) {
            fail(where, "field 'firstgid': expected a whole number of at least 1");
        }
        const std::string source = text(ref, "source", where);
        if (source.empty()) {
            fail(where, "embedded tile sets are not supported: save it as a .tsj file");
        }
        ts.file = besideFile(file_, source);
        try {
            ts.set = data_.assets().get<TileSet>(ts.file);
        } catch (const DataError& e) {
            // The map's own place first: which of its tile sets, then the fault in that file.
            throw DataError(file_, where, "", e.what(), e.kind());
        }
        return ts;
    }

    TiledObject object(const Json& o, const std::string& layer) {
        TiledObject obj;
        // Read before the other fields because their error messages name the object by its id; a
        // bad id itself is reported under the layer.
        obj.id = number<int>(o, "id", "layer '" + layer + "'", 0);
        const std::string where = "object " + std::to_string(obj.id);
        obj.name = text(o, "name", where);
        obj.type = text(o, "type", where);
        // The class may be stored under either key; "type" wins when both are filled.
        if (obj.type.empty()) {
            obj.type = text(o, "class", where);
        }
        obj.x = number<float>(o, "x", where, 0);
        obj.y = number<float>(o, "y", where, 0);
        obj.width = number<float>(o, "width", where, 0);
        obj.height = number<float>(o, "height", where, 0);
        obj.rotation = number<float>(o, "rotation", where, 0);
        obj.point = flag(o, "point", where, false);
        obj.visible = flag(o, "visible", where, true);
        // A template instance stores only what differs from its template, so reading it as a plain
        // object would leave the other fields at their fallbacks.
        if (o.contains("template")) {
            fail(where + " '" + obj.name + "'", "Tiled object templates are not supported; "
                                                "set the object's class to a game template");
        }
        obj.properties = properties(o, where + " '" + obj.name + "'");
        return obj;
    }

    /// Group layers recurse, as deep as parseJson lets a file nest; each group's list is
    /// read where it lies, never copied.
    void layers(const Json& all, TiledMap& map, float parallaxX, float parallaxY) {
        for (const Json& l : all) {
            if (!l.is_object()) {
                fail("map", "field 'layers': expected a list of layers");
            }
            const std::string name = text(l, "name", "layer");
            const std::string where = "layer '" + name + "'";
            const std::string type = text(l, "type", where);
            // Factors multiply on the way down: a layer of 0.5 inside a group of 0.5 ends at 0.25.
            const float px = parallaxX * number<float>(l, "parallaxx", where, 1);
            const float py = parallaxY * number<float>(l, "parallaxy", where, 1);
            if (type == "group") {
                // A group leaves no entry of its own. Its children join the same flat list in file
                // order.
                layers(list(l, "layers", where), map, px, py);
                continue;
            }
            TiledLayer layer;
            layer.name = name;
            layer.parallaxX = px;
            layer.parallaxY = py;
            layer.offsetX = number<float>(l, "offsetx", where, 0);
            layer.offsetY = number<float>(l, "offsety", where, 0);
            layer.opacity = number<float>(l, "opacity", where, 1);
            layer.visible = flag(l, "visible", where, true);
            layer.properties = properties(l, where);
            if (type == "tilelayer") {
                layer.kind = TiledLayer::Kind::Tiles;
                layer.width = number<int>(l, "width", where, 0);
                layer.height = number<int>(l, "height", where, 0);
                auto data = l.find("data");
                // Tiled writes a list only in CSV format; its base64 formats store one text
                // instead.
                if (data == l.end() || !data->is_array()) {
                    fail(where, "field 'data': save the map with CSV tile layer format");
                }
                // The signs are tested first because a negative size would turn into a huge
                // unsigned number. The product is taken in size_t, since 100000 x 100000 does not
                // fit a 32-bit int.
                if (layer.width < 0 || layer.height < 0 ||
                    data->size() != static_cast<std::size_t>(layer.width) * layer.height) {
                    fail(where, "field 'data': expected width x height tiles");
                }
                for (const Json& gid : *data) {
                    // Not read through number(), whose limit is far too low: flip flags sit in the
                    // highest bits of a tile number, so valid ones can fill all 32. They are
                    // stored with the flags still in place.
                    if (!gid.is_number_integer() || gid < 0 ||
                        gid > std::numeric_limits<std::uint32_t>::max()) {
                        fail(where, "field 'data': expected tile numbers");
                    }
                    layer.gids.push_back(gid.get<std::uint32_t>());
                }
            } else if (type == "objectgroup") {
                layer.kind = TiledLayer::Kind::Objects;
                for (const Json& o : list(l, "objects", where)) {
                    if (!o.is_object()) {
                        fail(where, "field 'objects': expected a list of objects");
                    }
                    layer.objects.push_back(object(o, name));
                }
            } else if (type == "imagelayer") {
                layer.kind = TiledLayer::Kind::Image;
                const std::string image = text(l, "image", where);
                // An empty name stays empty; resolving it would give the map's own folder instead
                // of no image.
                layer.image = image.empty() ? "" : besideFile(file_, image);
                layer.repeatX = flag(l, "repeatx", where, false);
            } else {
                fail(where, "unknown layer type '" + type + "'");
            }
            map.layers.push_back(std::move(layer));
        }
    }

  private:
    GameData& data_;
    std::string file_;
    // Shares ownership of the parsed document, which keeps the references handed out valid.
    std::shared_ptr<const Json> doc_;
};

} // namespace

const TiledTileset* TiledMap::tilesetFor(std::uint32_t gid) const {
    // The flip flags must go before the comparison, or a flipped tile would lie beyond each set's
    // range.
    const std::uint32_t id = gid & ~flipBits;
    const TiledTileset* found = nullptr;
    for (const auto& ts : tilesets) {
        // The range leaves out its end: a set with firstGid 1 and 20 tiles holds 1 to 20, and 21
        // belongs to the next. Number 0 matches nothing, so an empty cell gives null.
        if (static_cast<std::uint32_t>(ts.firstGid) <= id &&
            id < static_cast<std::uint32_t>(ts.firstGid + ts.set->tileCount())) {
            // The search goes on after a match, so the last of overlapping sets wins. The pointer
            // leads into the map's own list and is lost if that list reallocates.
            found = &ts;
        }
    }
    return found;
}

const TiledProperty* findProperty(const std::vector<TiledProperty>& properties,
                                  const std::string& name) {
    // The first of several properties with the same name is returned, as a pointer into the
    // caller's list, or null when there is none.
    for (const auto& p : properties) {
        if (p.name == name) {
            return &p;
        }
    }
    return nullptr;
}

TiledMap readTiledMap(GameData& data, const std::string& file) {
    Reader reader(data, file);
    const Json& doc = reader.document();
    TiledMap map;
    map.file = file;
    if (reader.flag(doc, "infinite", "map", false)) {
        reader.fail("map", "infinite maps are not supported");
    }
    // A map without this key is accepted as orthogonal.
    if (const std::string o = reader.text(doc, "orientation", "map");
        !o.empty() && o != "orthogonal") {
        reader.fail("map", "only orthogonal maps are supported");
    }
    map.width = reader.number<int>(doc, "width", "map", 0);
    map.height = reader.number<int>(doc, "height", "map", 0);
    map.tileWidth = reader.number<int>(doc, "tilewidth", "map", 96);
    map.tileHeight = reader.number<int>(doc, "tileheight", "map", 96);
    // A missing map width or height falls back to 0 and is refused here, while a missing tile size
    // passes with its default of 96.
    if (map.width <= 0 || map.height <= 0 || map.tileWidth <= 0 || map.tileHeight <= 0) {
        reader.fail("map", "width, height and tile size must be positive");
    }
    map.properties = reader.properties(doc, "map");
    // Error messages number the tile sets from 0, in file order.
    int index = 0;
    for (const Json& ts : reader.list(doc, "tilesets", "map")) {
        map.tilesets.push_back(reader.tileset(ts, index++));
    }
    // Parallax factors start at 1, which leaves the top layers' own values unchanged.
    reader.layers(reader.list(doc, "layers", "map"), map, 1, 1);
    return map;
}

} // namespace bb
