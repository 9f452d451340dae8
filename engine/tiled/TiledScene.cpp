/*
 * Turns a Tiled map into live game objects. loadTiledScene reads the map, has a Translator rewrite
 * its layers and objects as JSON entries, then compiles and builds those entries as one blueprint.
 * What JSON does not carry is applied to the built objects afterwards: self-checks, tile grids,
 * the width of repeating pictures and the level bounds. Those later passes find their objects by
 * root index, so entries and built roots must stay in the same order. Bad map data ends in a
 * DataError that names the map and the layer or object concerned.
 */
#include "engine/tiled/TiledScene.h"

#include "engine/core/Registry.h"
#include "engine/core/SelfCheck.h"
#include "engine/render/LevelBounds.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TileLayerRenderer.h"
#include "engine/render/TileSet.h"
#include "engine/tiled/TerrainOutline.h"
#include "engine/tiled/TiledMap.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <sstream>

namespace bb {

namespace {

// Blanks and tabs around an item are trimmed and items left empty are dropped, so " a, ,b " gives
// "a" and "b". An empty text gives an empty list, not a list with one empty item.
std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> items;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        const auto first = item.find_first_not_of(" \t");
        const auto last = item.find_last_not_of(" \t");
        if (first != std::string::npos) {
            items.push_back(item.substr(first, last - first + 1));
        }
    }
    return items;
}

// Built by appending: GCC 12 warns falsely on "literal" + std::string here.
std::string objectId(int tiledId) {
    std::string id = "t";
    id += std::to_string(tiledId);
    return id;
}
// The prefix keeps layer ids apart from object ids: a layer named "t12" becomes "layer:t12" and
// cannot clash with object 12, whose id is "t12".
std::string layerId(const std::string& name) {
    std::string id = "layer:";
    id += name;
    return id;
}

/// A property name: "field", "Component.field", either with "[index]" for one list item.
struct PropertyName {
    // component stays empty when the name has no dot, and index stays -1 when it has no brackets;
    // findField() and object() branch on exactly these values.
    std::string component, field;
    int index = -1;
};

// Cuts at the first dot, then at the first bracket of what remains: "ChainCollider.points[2]"
// gives component "ChainCollider", field "points" and index 2, while plain "points" fills in the
// field alone.
PropertyName splitName(const std::string& name) {
    PropertyName p;
    std::string rest = name;
    if (auto dot = rest.find('.'); dot != std::string::npos) {
        p.component = rest.substr(0, dot);
        rest = rest.substr(dot + 1);
    }
    // The bracket test comes first, so back() is reached only when the text holds at least a '['.
    if (auto open = rest.find('['); open != std::string::npos && rest.back() == ']') {
        // atoi stops at the closing bracket, so "2]" reads as 2.
        p.index = std::atoi(rest.substr(open + 1).c_str());
        rest = rest.substr(0, open);
    }
    p.field = rest;
    return p;
}

// Rewrites one layer or object at a time as a blueprint entry. It keeps references to the world
// and the map, so both must outlive it. The entry points set where_ before anything can fail,
// because the error helpers below build their messages from it.
class Translator {
  public:
    // Names and ids are gathered before any entry is made, so that a property may refer to an
    // object in a later layer. emplace keeps the first entry, so when a name occurs twice,
    // references go to the one that comes first in the map.
    Translator(World& world, const TiledMap& map) : world_(world), map_(map) {
        for (const auto& layer : map.layers) {
            // An object layer gets no entry of its own in the blueprint, only its objects do, so
            // its name must not become a target for references.
            if (layer.kind != TiledLayer::Kind::Objects) {
                idByName_.emplace(layer.name, layerId(layer.name));
            }
            for (const auto& o : layer.objects) {
                ids_.insert(o.id);
                if (!o.name.empty()) {
                    idByName_.emplace(o.name, objectId(o.id));
                }
            }
        }
    }

    // Converts map pixels to world units, one unit a tile, and flips y because Tiled counts
    // downwards from the top. With 96-pixel tiles and a map 10 tiles high, pixel (192, 96) becomes
    // (2, 9).
    Vec2 worldPoint(float px, float py) const {
        return {px / static_cast<float>(map_.tileWidth),
                static_cast<float>(map_.height) - py / static_cast<float>(map_.tileHeight)};
    }

    // Builds the entry for one placed object: the template it names, its own settings, and the
    // component fields its properties override. Fields are looked up on the template's first root,
    // not on that root's children.
    Json object(const TiledObject& o) {
        where_ = whereObject(o);
        if (o.type.empty()) {
            if (!o.point) {
                fail("has no class: set it to the name of the template to place (only a point "
                     "may go without one)");
            }
            return point(o);
        }
        std::string error;
        auto blueprint = world_.templateBlueprint(o.type, error);
        if (!blueprint) {
            fail("class '" + o.type + "': " + error);
        }
        const auto& root = blueprint->roots().front();
        Json entry = {{"id", objectId(o.id)}, {"template", o.type}};
        if (!o.name.empty()) {
            entry["name"] = o.name;
        }
        // A rectangle is placed by its centre, anything else by its x and y. In a map 10 tiles
        // high with 96-pixel tiles, a 192 by 96 rectangle at (96, 96) has its centre at pixel
        // (192, 144), which is (2, 8.5) in the world. loadTiledScene repeats this test to collect
        // the rectangles whose pictures must be stretched.
        const bool area = o.width > 0 && o.height > 0 && !o.point;
        const Vec2 at =
            area ? worldPoint(o.x + o.width / 2, o.y + o.height / 2) : worldPoint(o.x, o.y);
        Vec3 position{at.x, at.y, 0};
        // Starts from the template's scale because the entry writes all three numbers at once: a
        // map that sets only scaleX must keep the template's y and z.
        Vec3 scale = root.scale.value_or(Vec3{1, 1, 1});
        bool scaled = false;
        if (o.rotation != 0) {
            entry["rotation"] = -o.rotation; // Tiled turns clockwise
        }
        if (!o.visible) {
            entry["active"] = false;
        }
        std::map<std::string, Json> fields; // component -> fields
        // Items wait here, sorted by index, until all properties are read, so "points[1]" may come
        // before "points[0]" in the map.
        std::map<std::pair<std::string, std::string>, std::map<int, Json>> items; // list items
        // A drawn rectangle gives its size, in tiles, to each root component that has a vector
        // field "size". This runs before the properties are read, so an explicit size property
        // replaces it.
        if (area) {
            const Json size = {o.width / map_.tileWidth, o.height / map_.tileHeight};
            for (const auto& c : root.components) {
                if (const FieldInfo* f = c.type->field("size"); f && f->kind == FieldKind::Vector) {
                    fields[c.type->name]["size"] = size;
                }
            }
        }
        for (const auto& p : o.properties) {
            property_ = p.name;
            // These belong to the game object itself, not to a component, so they are copied into
            // the entry and skip the field lookup.
            if (p.name == "active" || p.name == "tag" || p.name == "layer") {
                entry[p.name] = p.value;
                continue;
            }
            if (p.name == "z" || p.name == "scaleX" || p.name == "scaleY") {
                if (!p.value.is_number()) {
                    failProperty("expected a number");
                }
                const float v = p.value.get<float>();
                (p.name == "z" ? position.z : p.name == "scaleX" ? scale.x : scale.y) = v;
                // Only the two scale properties count here. With z alone, no scale is written to
                // the entry.
                scaled = scaled || p.name != "z";
                continue;
            }
            const PropertyName name = splitName(p.name);
            const auto [type, field] = findField(root, name);
            // With an index, the value is a single item and the field must be a list. Without one,
            // a list field takes its items from a single text, see value().
            if (name.index >= 0) {
                if (!field->list) {
                    failProperty("'" + name.field + "' is not a list");
                }
                items[{type->name, name.field}][name.index] = value(*field, p, false);
            } else {
                fields[type->name][name.field] = value(*field, p, field->list);
            }
        }
        // Joins the collected items into whole lists. Indices arrive in ascending order, so each
        // must equal the number of items already added: with 0 and 2, the second finds a size of 1
        // and is refused. The result replaces a list given as one text for the same field.
        for (const auto& [key, byIndex] : items) {
            Json list = Json::array();
            for (const auto& [index, v] : byIndex) {
                if (index != static_cast<int>(list.size())) {
                    // By now property_ still holds the last property read, so the name is put
                    // together again for the message.
                    property_ = key.first + "." + key.second + "[" + std::to_string(index) + "]";
                    failProperty("list items must be numbered 0, 1, 2... without gaps");
                }
                list.push_back(v);
            }
            fields[key.first][key.second] = list;
        }
        // Written after the properties, since z may come from one of them.
        entry["position"] = {position.x, position.y, position.z};
        if (scaled) {
            entry["scale"] = {scale.x, scale.y, scale.z};
        }
        if (!fields.empty()) {
            Json components = Json::array();
            for (auto& [type, values] : fields) {
                // The type is added last, inside the same JSON object as the fields, which is why
                // the loop takes its values by non-const reference.
                values["type"] = type;
                components.push_back(values);
            }
            entry["components"] = components;
        }
        return entry;
    }

    /// A tile layer: the drawn terrain (its grid is set after the build, see fillTerrain).
    Json tileLayer(const TiledLayer& layer, int index) {
        // The layer helpers called below put where_ in their errors, so it must be set before the
        // first of them runs.
        where_ = map_.file + ": layer '" + layer.name + "'";
        Json renderer = {{"type", "TileLayerRenderer"},
                         {"sortingLayer", layerText(layer, "sortingLayer", "Default")},
                         {"order", layerInt(layer, "order", -100 + index)},
                         {"color", {1, 1, 1, layer.opacity}}};
        // The object stands at the grid's top-left corner: without an offset, its y is the map's
        // height. colliders() relies on this when it shifts its children down by the layer's
        // height.
        Json entry = {
            {"id", layerId(layer.name)},
            {"name", layer.name},
            {"active", layer.visible},
            {"position",
             {layer.offsetX / map_.tileWidth, map_.height - layer.offsetY / map_.tileHeight}},
            {"components", Json::array({renderer})}};
        // Terrain collides unless the layer says otherwise; with "collision" false, no collider
        // children are made at all.
        if (layerBool(layer, "collision", true)) {
            entry["children"] = colliders(layer);
        }
        return entry;
    }

    /// An image layer: a background picture repeating sideways. The picture is the sprite of
    /// the atlas beside the image (same name, .json).
    Json imageLayer(const TiledLayer& layer, int index) {
        where_ = map_.file + ": layer '" + layer.name + "'";
        const std::filesystem::path image(layer.image);
        // Only the extension changes: "art/sky.png" leads to "art/sky.json".
        const std::string atlasFile =
            (image.parent_path() / image.stem()).generic_string() + ".json";
        std::string error;
        auto atlas = world_.data().assets().load<SpriteAtlas>(atlasFile, error);
        // An atlas without sprites is refused as well, because the fallback below takes the first
        // sprite and needs one to exist.
        if (!atlas || atlas->sprites().empty()) {
            fail("the image needs its sprite atlas '" + atlasFile + "': " + error);
        }
        // The sprite named like the image is preferred; otherwise the first one in the atlas
        // stands in.
        const SpriteRegion* region = atlas->sprite(image.stem().string());
        if (region == nullptr) {
            region = &atlas->sprites().begin()->second;
        }
        const float ppu = atlas->pixelsPerUnit();
        // Tiled places the image's top-left corner at the layer offset.
        const Vec2 topLeft = worldPoint(layer.offsetX, layer.offsetY);
        // Moves from the picture's corner to its pivot, which is where the object stands. The
        // pivot is in pixels from the top left: at 100 pixels a unit, a pivot of (50, 20) moves
        // the object 0.5 right and 0.2 down.
        const Vec2 at{topLeft.x + region->pivot.x / ppu, topLeft.y - region->pivot.y / ppu};
        Json renderer = {{"type", "SpriteRenderer"},
                         {"sprite", atlasFile + "#" + region->name},
                         {"tiled", layer.repeatX},
                         {"sortingLayer", layerText(layer, "sortingLayer", "Background")},
                         {"order", layerInt(layer, "order", index)},
                         {"color", {1, 1, 1, layer.opacity}}};
        return {{"id", layerId(layer.name)},
                {"name", layer.name},
                {"active", layer.visible},
                {"position", {at.x, at.y, layerNumber(layer, "z", 0)}},
                {"components", Json::array({renderer})}};
    }

    // Public because loadTiledScene also needs it after the build, when where_ already names the
    // last item translated.
    std::string whereObject(const TiledObject& o) const {
        return map_.file + ": object " + std::to_string(o.id) + " '" + o.name + "'";
    }

  private:
    /// A point without a class: an empty object there (a waypoint, an aim point), which
    /// other objects refer to. Only the object's own settings apply; it has no fields.
    Json point(const TiledObject& o) {
        const Vec2 at = worldPoint(o.x, o.y);
        Json entry = {{"id", objectId(o.id)}};
        if (!o.name.empty()) {
            entry["name"] = o.name;
        }
        if (!o.visible) {
            entry["active"] = false;
        }
        float z = 0;
        for (const auto& p : o.properties) {
            property_ = p.name;
            if (p.name == "active" || p.name == "tag" || p.name == "layer") {
                entry[p.name] = p.value;
            } else if (p.name == "z" && p.value.is_number()) {
                z = p.value.get<float>();
            } else {
                // Refused instead of ignored: there is no component here to receive the value, so
                // a setting meant for one would otherwise vanish without notice.
                failProperty("a point without a class has no fields to set; give it a class");
            }
        }
        entry["position"] = {at.x, at.y, z};
        return entry;
    }

    /// The terrain's solid outlines and ledge tops, one child object with a chain each,
    /// placed so that the chains' origin is the grid's bottom-left corner.
    Json colliders(const TiledLayer& layer) const {
        // Both grids get one cell for each gid, empty tiles included, so that their cells stay in
        // step with the layer's. A tile flagged both "solid" and "oneway" is marked in both.
        TileGrid solid{layer.width, layer.height, {}};
        TileGrid ledges{layer.width, layer.height, {}};
        for (std::uint32_t gid : layer.gids) {
            const TiledTileset* ts = gid == 0 ? nullptr : map_.tilesetFor(gid);
            // Flip bits must go before the subtraction: with firstGid 65, gid 0x80000043 is tile
            // 67 flipped, so its local id is 2. The -1 is never looked up, since the flag tests
            // check for a null tile set first.
            const int local =
                ts == nullptr ? -1 : static_cast<int>((gid & ~TiledMap::flipBits)) - ts->firstGid;
            solid.cells.push_back(ts != nullptr && ts->flag(local, "solid"));
            ledges.cells.push_back(ts != nullptr && ts->flag(local, "oneway"));
        }
        const std::string physicsLayer = layerText(layer, "layer", "Ground");
        // Checked here so that a misspelt name is reported with the map layer and property it came
        // from.
        if (world_.data().layers().index(physicsLayer) < 0) {
            throw DataError(where_ + ": property 'layer': unknown physics layer '" + physicsLayer +
                            "'");
        }
        Json children = Json::array();
        // The number in a child's name is the count of children so far, and it runs on across both
        // kinds: after three ground outlines, the first ledge is number 3.
        auto add = [&](const std::vector<Vec2>& points, bool loop, const char* kind) {
            Json list = Json::array();
            for (const Vec2& p : points) {
                list.push_back({p.x, p.y});
            }
            children.push_back(
                {{"name", layer.name + " " + kind + " " + std::to_string(children.size())},
                 {"layer", physicsLayer},
                 {"position", {0, -layer.height}},
                 {"components", Json::array({{{"type", "ChainCollider"},
                                              {"points", list},
                                              {"friction", 0.8},
                                              {"loop", loop}}})}});
        };
        // Solid outlines are closed loops; ledge tops are open chains, so their two ends are not
        // joined.
        for (const auto& loop : solidOutlines(solid)) {
            add(loop, true, "ground");
        }
        for (const auto& run : ledgeTops(ledges)) {
            add(run, false, "ledge");
        }
        return children;
    }

    // This and the three readers below share one rule: a missing property gives the fallback, a
    // value of the wrong type is an error. They name the property themselves because property_ is
    // set only while an object's properties are read.
    bool layerBool(const TiledLayer& layer, const char* name, bool fallback) const {
        const TiledProperty* p = findProperty(layer.properties, name);
        if (p != nullptr && !p->value.is_boolean()) {
            throw DataError(where_ + ": property '" + name + "': expected true or false");
        }
        return p == nullptr ? fallback : p->value.get<bool>();
    }

    std::string layerText(const TiledLayer& layer, const char* name, const char* fallback) const {
        const TiledProperty* p = findProperty(layer.properties, name);
        if (p == nullptr) {
            return fallback;
        }
        if (!p->value.is_string()) {
            throw DataError(where_ + ": property '" + name + "': expected a text");
        }
        return p->value.get<std::string>();
    }
    int layerInt(const TiledLayer& layer, const char* name, int fallback) const {
        const TiledProperty* p = findProperty(layer.properties, name);
        if (p != nullptr && !p->value.is_number_integer()) {
            throw DataError(where_ + ": property '" + name + "': expected a whole number");
        }
        return p == nullptr ? fallback : p->value.get<int>();
    }
    float layerNumber(const TiledLayer& layer, const char* name, float fallback) const {
        const TiledProperty* p = findProperty(layer.properties, name);
        if (p != nullptr && !p->value.is_number()) {
            throw DataError(where_ + ": property '" + name + "': expected a number");
        }
        return p == nullptr ? fallback : p->value.get<float>();
    }

    [[noreturn]] void fail(const std::string& what) const { throw DataError(where_ + ": " + what); }
    // Use only after property_ has been set for the property in hand. Being noreturn, both helpers
    // let callers use a pointer right after checking it for null.
    [[noreturn]] void failProperty(const std::string& what) const {
        throw DataError(where_ + ": property '" + property_ + "': " + what);
    }

    // Finds the field a property means. "Component.field" is looked up in the registry, so it may
    // name a component the template's root does not have. A bare field name is searched among the
    // root's components and must belong to a single type.
    std::pair<const TypeInfo*, const FieldInfo*> findField(const Blueprint::ObjectPlan& root,
                                                           const PropertyName& name) const {
        if (!name.component.empty()) {
            const TypeInfo* type = Registry::global().find(name.component);
            if (type == nullptr) {
                failProperty("unknown component type '" + name.component + "'");
            }
            const FieldInfo* field = type->field(name.field);
            if (field == nullptr) {
                failProperty("component '" + name.component + "' has no field '" + name.field +
                             "'");
            }
            return {type, field};
        }
        std::pair<const TypeInfo*, const FieldInfo*> found{nullptr, nullptr};
        for (const auto& c : root.components) {
            if (const FieldInfo* f = c.type->field(name.field)) {
                // Two components of the same type are not a conflict, since the result is a type
                // and a field, not a particular component.
                if (found.first != nullptr && found.first != c.type) {
                    failProperty("more than one component has '" + name.field +
                                 "': write it as Component." + name.field);
                }
                found = {c.type, f};
            }
        }
        if (found.first == nullptr) {
            failProperty("no component of the template has a field '" + name.field + "'");
        }
        return found;
    }

    // Looks up the name of an object or of a tile or image layer, and returns the id its entry
    // carries in the blueprint.
    std::string reference(const std::string& name) const {
        auto it = idByName_.find(name);
        if (it == idByName_.end()) {
            failProperty("no object or layer named '" + name + "' in the map");
        }
        return it->second;
    }

    // Converts a single value to the JSON form its field kind needs, and refuses a wrong type
    // here, while the object and property can still be named.
    Json one(const FieldInfo& f, const TiledProperty& p, const Json& v) const {
        switch (f.kind) {
        case FieldKind::Object:
            if (p.type == "object") {
                // Tiled stores an object reference as the target's id, with 0 for none, which
                // becomes null. A value that is not a whole number turns into -1 and then fails
                // the lookup like any unknown id.
                const int id = v.is_number_integer() ? v.get<int>() : -1;
                if (id == 0) {
                    return nullptr;
                }
                if (!ids_.contains(id)) {
                    failProperty("refers to object " + std::to_string(id) +
                                 ", which is not in the map");
                }
                return objectId(id);
            }
            if (!v.is_string()) {
                failProperty("expected an object, or the name of an object or layer");
            }
            return reference(v.get<std::string>());
        case FieldKind::Vector: {
            // A value that is not text yields no parts, so the count check below refuses it too.
            const auto parts =
                v.is_string() ? splitList(v.get<std::string>()) : std::vector<std::string>{};
            if (parts.size() < 2 || parts.size() > 3) {
                failProperty("expected \"x, y\" or \"x, y, z\"");
            }
            Json out = Json::array();
            for (const auto& part : parts) {
                char* end = nullptr;
                const float number = std::strtof(part.c_str(), &end);
                // The number must use up the whole part: "1.5, 2" gives [1.5, 2], but "1.5, 2x" is
                // refused.
                if (end == part.c_str() || *end != '\0') {
                    failProperty("expected \"x, y\" or \"x, y, z\"");
                }
                out.push_back(number);
            }
            return out;
        }
        case FieldKind::Layers:
            if (!v.is_string()) {
                failProperty("expected layer names separated by commas");
            }
            return splitList(v.get<std::string>());
        case FieldKind::Asset:
            // A file property is relative to the map's folder, while the result is relative to
            // data/. In "maps/a/one.tmj", the value "../img/x.png" becomes "maps/img/x.png". Plain
            // text is passed on as written.
            if (p.type == "file" && v.is_string()) {
                return (std::filesystem::path(map_.file).parent_path() / v.get<std::string>())
                    .lexically_normal()
                    .generic_string();
            }
            return v;
        case FieldKind::Int:
            if (!v.is_number_integer()) {
                failProperty("expected a whole number");
            }
            return v;
        case FieldKind::Float:
            // Whole numbers pass here too, whereas the Int case refuses 3.0.
            if (!v.is_number()) {
                failProperty("expected a number");
            }
            return v;
        case FieldKind::Bool:
            if (!v.is_boolean()) {
                failProperty("expected true or false");
            }
            return v;
        default:
            if (p.type == "color" && v.is_string()) {
                return colour(v.get<std::string>());
            }
            return v;
        }
    }

    // Reads alpha first but returns red, green, blue, alpha, each from 0 to 1: "#80FF0000" gives
    // 1, 0, 0 and about 0.5.
    Json colour(const std::string& text) const {
        // Tiled writes #AARRGGBB, or #RRGGBB.
        const std::string hex = text.substr(text.starts_with("#") ? 1 : 0);
        const bool digits = std::all_of(hex.begin(), hex.end(),
                                        [](unsigned char c) { return std::isxdigit(c) != 0; });
        // Checking length and digits first means stoul below gets only text it can convert in
        // full.
        if ((hex.size() != 8 && hex.size() != 6) || !digits) {
            failProperty("expected a colour");
        }
        // Six digits carry no alpha, so it is filled in as 255, fully opaque.
        const unsigned long argb =
            std::stoul(hex, nullptr, 16) | (hex.size() == 6 ? 0xFF000000ul : 0);
        return {((argb >> 16) & 255) / 255.0, ((argb >> 8) & 255) / 255.0, (argb & 255) / 255.0,
                ((argb >> 24) & 255) / 255.0};
    }

    Json value(const FieldInfo& f, const TiledProperty& p, bool wholeList) const {
        if (!wholeList) {
            return one(f, p, p.value);
        }
        // Vectors cannot be given as one text, because the comma already separates their
        // coordinates; they need one property for each item.
        if (!p.value.is_string() || f.kind == FieldKind::Vector) {
            failProperty("a list: give its items as '" + p.name + "[0]', '" + p.name +
                         "[1]'... or as a text of names separated by commas");
        }
        Json list = Json::array();
        for (const auto& item : splitList(p.value.get<std::string>())) {
            // Each item is passed on as a plain string property. Object items are therefore looked
            // up by name, not by id, and asset items are not resolved against the map's folder.
            list.push_back(one(f, TiledProperty{p.name, "string", item}, item));
        }
        return list;
    }

    World& world_;
    const TiledMap& map_;
    std::unordered_map<std::string, std::string> idByName_;
    std::set<int> ids_;
    // The item and property being translated, kept only for error messages.
    std::string where_, property_;
};

} // namespace

namespace {

/// A rectangle's repeating pictures (water across a pit) fill its width.
void fitRepeatingPictures(GameObject& object, float width) {
    for (SpriteRenderer* r : object.getComponents<SpriteRenderer>()) {
        // Pictures that do not repeat keep their own width, so a template can mix both kinds.
        if (r->tiled()) {
            r->setSpan(width);
        }
    }
    for (GameObject* child : object.children()) {
        fitRepeatingPictures(*child, width);
    }
}

/// Hands each tile layer's grid and tile sets to its renderer.
void fillTerrain(const TiledMap& map, const TiledLayer& layer, GameObject& object) {
    // Used without a null check: the objects passed here were built from entries made by
    // tileLayer(), which give them this renderer.
    auto* renderer = object.getComponent<TileLayerRenderer>();
    std::vector<TileLayerRenderer::TileSetUse> sets;
    for (const auto& ts : map.tilesets) {
        sets.push_back({static_cast<std::uint32_t>(ts.firstGid), ts.set});
    }
    renderer->setTileSets(std::move(sets));
    std::string error;
    if (!renderer->setGrid(layer.width, layer.height, layer.gids, error)) {
        throw DataError(map.file + ": layer '" + layer.name + "': " + error);
    }
}

/// Asks every component of a placed object (children included) that checks itself; the
/// first problem refuses the map.
void checkPlaced(const GameObject& object, const std::string& where) {
    std::vector<FieldProblem> problems;
    for (const auto& c : object.components()) {
        // SelfCheck is optional for a component; those without it are skipped.
        if (const auto* checked = dynamic_cast<const SelfCheck*>(c.get())) {
            checked->check(problems);
            if (!problems.empty()) {
                throw DataError(where + ": property '" + problems.front().field +
                                "': " + problems.front().what);
            }
        }
    }
    for (const GameObject* child : object.children()) {
        // Children report under the same place, since the map's author knows the placed object and
        // not the inner parts of its template.
        checkPlaced(*child, where);
    }
}

} // namespace

// Returns the built roots in map order, one for each tile layer, image layer and object, followed
// by the level bounds. The map lives until the end of the function because the translator and the
// lists below point into it.
std::vector<GameObject*> loadTiledScene(World& world, const std::string& file) {
    const TiledMap map = readTiledMap(world.data(), file);
    Translator translator(world, map);
    Json objects = Json::array();
    // Each index is taken from objects.size() just before the entry is added, so it is that
    // entry's own place in the list.
    std::vector<std::pair<std::size_t, const TiledLayer*>> terrain; // root index, layer
    std::vector<std::pair<std::size_t, float>> strips;              // root index, width
    std::vector<std::pair<std::size_t, const TiledObject*>> placed; // root index, object
    for (std::size_t i = 0; i < map.layers.size(); ++i) {
        const TiledLayer& layer = map.layers[i];
        const int index = static_cast<int>(i);
        switch (layer.kind) {
        case TiledLayer::Kind::Tiles:
            terrain.emplace_back(objects.size(), &layer);
            objects.push_back(translator.tileLayer(layer, index));
            break;
        case TiledLayer::Kind::Image:
            objects.push_back(translator.imageLayer(layer, index));
            break;
        case TiledLayer::Kind::Objects:
            for (const auto& o : layer.objects) {
                if (o.width > 0 && o.height > 0 && !o.point) {
                    strips.emplace_back(objects.size(),
                                        o.width / static_cast<float>(map.tileWidth));
                }
                placed.emplace_back(objects.size(), &o);
                objects.push_back(translator.object(o));
            }
            break;
        }
    }
    // Everything is compiled together, so ids can refer across layers and to entries further on.
    auto blueprint =
        Blueprint::compile(world, file, std::make_shared<Json>(Json{{"objects", objects}}));
    std::vector<GameObject*> roots = blueprint->build(world, nullptr);
    // The checks run on real components, so they have to wait for the build.
    for (const auto& [root, object] : placed) {
        checkPlaced(*roots[root], translator.whereObject(*object));
    }
    for (const auto& [root, layer] : terrain) {
        fillTerrain(map, *layer, *roots[root]);
    }
    for (const auto& [root, width] : strips) {
        fitRepeatingPictures(*roots[root], width);
    }
    // The whole map, one unit a tile: the camera stays inside it.
    GameObject& extent = world.createObject("LevelBounds");
    auto* bounds = extent.addComponent<LevelBounds>();
    // The top right corner in the units of worldPoint(): a map of 40 by 20 tiles gives (40, 20).
    bounds->max = {static_cast<float>(map.width), static_cast<float>(map.height)};
    // Added at the end so that the root indices recorded above stay valid.
    roots.push_back(&extent);
    return roots;
}

} // namespace bb
