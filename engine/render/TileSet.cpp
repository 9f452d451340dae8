/*
 * Turns a tile set's JSON text into a checked, shared TileSet and answers questions about single
 * tiles by local id. Loading reads the text through the data folder and passes it to parse, which
 * checks the numbers, opens the picture and then compares the grid's extent with it. Later lookups
 * lean on those checks: tileRect computes without consulting the picture, and tileFlag reads names
 * and values without testing that they exist.
 */
#include "engine/render/TileSet.h"

#include <string_view>

namespace bb {

namespace {
using nlohmann::json;

/// A tile's "properties": a list of {"name": text, "type": ..., "value": ...}.
void checkProperties(const json& list, int id) {
    const std::string tile = "tile " + std::to_string(id);
    if (!list.is_array()) {
        throw DataError::at(tile, "properties", "expected a list");
    }
    for (const json& p : list) {
        // tileFlag reads every name as a string and looks up every value unchecked, so a malformed
        // entry has to be stopped here.
        if (!p.is_object() || !p.contains("name") || !p["name"].is_string() ||
            !p.contains("value")) {
            throw DataError::at(tile, "properties", "a property needs a name and a value");
        }
    }
}

// A fallback below the lowest allowed value marks a field as required. "columns" passes -1 with a
// lowest of 1, so its absence throws; "margin" passes 0 with a lowest of 0 and quietly becomes 0.
int readInt(const json& doc, const char* key, int fallback, int lowest) {
    if (!doc.contains(key)) {
        if (fallback < lowest) {
            throw DataError(DataError::named("field", key) + " is missing");
        }
        return fallback;
    }
    const json& v = doc[key];
    // Compared as long long so that a number too big for int is refused before the narrowing
    // below. A value written as 16.0 counts as a float and is refused too, as is an explicit null.
    if (!v.is_number_integer() || v.get<long long>() < lowest || v.get<long long>() > 1000000) {
        throw DataError::at("", key,
                            "expected a whole number of at least " + std::to_string(lowest));
    }
    return v.get<int>();
}
} // namespace

// Rewrites the three flips as a mirror followed by a turn. Diagonal plus horizontal gives no
// mirror and 90 degrees, a plain quarter turn; diagonal alone gives mirrorY and 90 degrees.
TileOrientation orientationOf(const TileGid& gid) {
    if (!gid.flipD) {
        return {gid.flipH, gid.flipV, 0};
    }
    // Swapping the axes is a vertical mirror turned a quarter clockwise; a later horizontal
    // mirror then becomes a vertical one before the turn, and the other way round.
    return {gid.flipV, !gid.flipH, 90};
}

std::shared_ptr<const TileSet> TileSet::parse(const std::string& text, const DataFolder& folder,
                                              const std::string& file) {
    const json doc = parseJson(text, file);
    auto set = std::make_shared<TileSet>();
    set->file_ = file;
    try {
        if (!doc.is_object()) {
            throw DataError::at("", "", "expected a JSON object");
        }
        if (!doc.contains("image") || !doc["image"].is_string() ||
            doc["image"].get<std::string>().empty()) {
            throw DataError::at(
                "", "image",
                "expected the grid PNG's file name (tile sets made of separate images are not "
                "supported)");
        }
        // Unlike the image, a missing or non-text name is no error: "levels/forest.tsj" is then
        // called "forest".
        set->name_ = doc.contains("name") && doc["name"].is_string()
                         ? doc["name"].get<std::string>()
                         : std::filesystem::path(file).stem().string();
        set->tileWidth_ = readInt(doc, "tilewidth", -1, 1);
        // The width has to be read first, because it is the fallback: a set without a height gets
        // square tiles.
        set->tileHeight_ = readInt(doc, "tileheight", set->tileWidth_, 1);
        set->columns_ = readInt(doc, "columns", -1, 1);
        set->tileCount_ = readInt(doc, "tilecount", -1, 1);
        set->margin_ = readInt(doc, "margin", 0, 0);
        set->spacing_ = readInt(doc, "spacing", 0, 0);
        set->picture_ =
            Picture::openBeside(folder, file, doc["image"].get<std::string>(), "tile set");
        // Each field is at most a million: in 64 bits the grid's extent cannot overflow.
        const long long rows = (set->tileCount_ + set->columns_ - 1) / set->columns_;
        const long long columns = set->columns_;
        // Margins count on both sides, spacing only between tiles. Ten tiles in 4 columns fill 3
        // rows; with 16-pixel tiles, margin 1 and spacing 2 they need 2 + 64 + 6 = 72 by 2 + 48 +
        // 4 = 54 pixels.
        const long long needW =
            2LL * set->margin_ + columns * set->tileWidth_ + (columns - 1) * set->spacing_;
        const long long needH =
            2LL * set->margin_ + rows * set->tileHeight_ + (rows - 1) * set->spacing_;
        // A larger picture is accepted. Past this test, the rectangles tileRect computes lie
        // inside the picture, which also keeps its int arithmetic in range.
        if (needW > set->picture_->width() || needH > set->picture_->height()) {
            throw DataError(
                "fields 'columns', 'tilecount', 'tilewidth': " + std::to_string(set->tileCount_) +
                " tiles in " + std::to_string(set->columns_) + " columns need " +
                std::to_string(needW) + "x" + std::to_string(needH) + " pixels, but '" +
                set->picture_->name() + "' is " + std::to_string(set->picture_->width()) + "x" +
                std::to_string(set->picture_->height()));
        }
        if (doc.contains("tiles")) {
            if (!doc["tiles"].is_array()) {
                throw DataError::at("", "tiles", "expected a list");
            }
            for (const json& t : doc["tiles"]) {
                if (!t.is_object() || !t.contains("id") || !t["id"].is_number_integer()) {
                    throw DataError::at("", "tiles", "every entry needs a whole-number 'id'");
                }
                if (t.contains("properties")) {
                    checkProperties(t["properties"], t["id"].get<int>());
                    // When two entries share an id, the later list replaces the earlier one.
                    set->properties_[t["id"].get<int>()] = t["properties"];
                }
            }
        }
    } catch (const DataError& e) {
        throw e.in(file);
    }
    return set;
}

std::shared_ptr<const TileSet> TileSet::loadAsset(const AssetPath& path) {
    const DataFolder& folder = path.data.folder();
    return parse(folder.read(path.file), folder, path.file);
}

// Ids run row by row from the top left. With 4 columns, 16-pixel tiles, margin 1 and spacing 2,
// tile 6 is column 2, row 1, so x = 1 + 2 * 18 = 37 and y = 1 + 18 = 19. On false, out is left
// untouched.
bool TileSet::tileRect(int localId, PixelRect& out) const {
    if (localId < 0 || localId >= tileCount_) {
        return false;
    }
    const int col = localId % columns_;
    const int row = localId / columns_;
    out = {margin_ + col * (tileWidth_ + spacing_), margin_ + row * (tileHeight_ + spacing_),
           tileWidth_, tileHeight_};
    return true;
}

// The pointer leads into this set's own map, so it must not outlive the set.
const nlohmann::json* TileSet::tileProperties(int localId) const {
    auto it = properties_.find(localId);
    return it == properties_.end() ? nullptr : &it->second;
}

bool TileSet::tileFlag(int localId, std::string_view name) const {
    const json* list = tileProperties(localId);
    if (list == nullptr) {
        return false;
    }
    for (const json& p : *list) {
        if (p["name"].get<std::string>() == name) {
            // The first property with the name decides. A value that is not a bool, such as 1 or
            // "true", counts as false.
            return p["value"].is_boolean() && p["value"].get<bool>();
        }
    }
    return false;
}

} // namespace bb
