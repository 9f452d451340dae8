/*
 * Turns an atlas's JSON text into a checked, read-only SpriteAtlas. The order in parse matters:
 * the sheet is opened first because each rect is checked against its size, and sprites are read
 * before clips because a clip's frames must name them. The helpers throw errors that name the
 * sprite or clip and the field, and parse adds the file on the way out. One bad entry abandons the
 * whole atlas, so callers never receive a partly filled one.
 */
#include "engine/render/SpriteAtlas.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace bb {

namespace {

using nlohmann::json;

/// Larger than any sheet: below it, sums of pixel numbers cannot overflow.
constexpr long long maxPixels = 1 << 20;

/// `count` whole numbers of pixels, each from 0 to maxPixels.
bool wholeNumbers(const json& v, std::size_t count) {
    if (!v.is_array() || v.size() != count) {
        return false;
    }
    for (const json& e : v) {
        // is_number_integer refuses 2.0 as well as 2.5. The range is tested on the JSON value
        // itself, so callers can then read each element as an int without loss.
        if (!e.is_number_integer() || e < 0 || e > maxPixels) {
            return false;
        }
    }
    return true;
}

/// A positive number of the data (a rate, a scale), or nothing.
bool positiveNumber(const json& v, float& out) {
    double d = 0;
    // Zero is refused too, as Sprite::size divides by the pixels per unit. `out` is written only
    // when both tests pass.
    if (!plausibleNumber(v, d) || d <= 0) {
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

// A check only: the values are discarded and the caller reads the elements again. It asks for the
// exact length and for plausibleNumber to accept each element, with no sign or whole-number test
// of its own.
bool numbers(const json& v, std::size_t count) {
    if (!v.is_array() || v.size() != count) {
        return false;
    }
    double ignored = 0;
    return std::all_of(v.begin(), v.end(),
                       [&](const json& e) { return plausibleNumber(e, ignored); });
}

// Builds one region from its entry: `rect` is required, while `pivot` and `border` are optional.
// The first bad field throws, so a returned region has a positive size and lies inside the sheet.
SpriteRegion readSprite(const std::string& name, const json& entry, const Picture& sheet) {
    const std::string where = DataError::named("sprite", name);
    if (!entry.is_object()) {
        throw DataError::at(where, "", "expected an object");
    }
    SpriteRegion region;
    region.name = name;
    if (!entry.contains("rect") || !wholeNumbers(entry["rect"], 4)) {
        throw DataError::at(where, "rect",
                            "expected [x, y, width, height] in whole pixels from 0 to " +
                                std::to_string(maxPixels));
    }
    const json& r = entry["rect"];
    region.x = r[0].get<int>();
    region.y = r[1].get<int>();
    region.width = r[2].get<int>();
    region.height = r[3].get<int>();
    // wholeNumbers lets 0 through, so empty sizes are refused here; SpriteRenderer::bounds later
    // divides by both. A picture may touch the sheet's edge: on a sheet 256 wide, x = 192 with
    // width 64 passes and width 65 fails.
    if (region.x < 0 || region.y < 0 || region.width <= 0 || region.height <= 0 ||
        region.x + region.width > sheet.width() || region.y + region.height > sheet.height()) {
        throw DataError::at(where, "rect",
                            r.dump() + " is not inside the " + std::to_string(sheet.width()) + "x" +
                                std::to_string(sheet.height()) + " image");
    }
    if (entry.contains("pivot")) {
        if (!numbers(entry["pivot"], 2)) {
            throw DataError::at(where, "pivot", "expected [x, y] in pixels");
        }
        // The pivot is not compared with the picture's size, so it may lie outside the picture.
        region.pivot = {entry["pivot"][0].get<float>(), entry["pivot"][1].get<float>()};
    } else {
        // Without a pivot the exact centre is used, which may be half a pixel: 33 wide gives 16.5.
        region.pivot = {region.width * 0.5f, region.height * 0.5f};
    }
    if (entry.contains("border")) {
        const json& b = entry["border"];
        // wholeNumbers comes first so that the indexing after it only ever meets an array of four.
        // Opposite borders may meet but not overlap: in a picture 32 wide, left 16 with right 16
        // passes and left 20 with right 16 fails.
        if (!wholeNumbers(b, 4) || b[0].get<int>() < 0 || b[1].get<int>() < 0 ||
            b[2].get<int>() < 0 || b[3].get<int>() < 0 ||
            b[0].get<int>() + b[2].get<int>() > region.width ||
            b[1].get<int>() + b[3].get<int>() > region.height) {
            throw DataError::at(where, "border",
                                "expected [left, top, right, bottom] within the picture");
        }
        region.border =
            std::array<int, 4>{b[0].get<int>(), b[1].get<int>(), b[2].get<int>(), b[3].get<int>()};
    }
    return region;
}

// Builds one clip; `sprites` must already hold the whole atlas. Only `frames` is required: a field
// left out keeps its AtlasClip default, 12 frames a second and looping.
AtlasClip readClip(const std::string& name, const json& entry,
                   const std::map<std::string, SpriteRegion, std::less<>>& sprites) {
    const std::string where = DataError::named("clip", name);
    if (!entry.is_object()) {
        throw DataError::at(where, "", "expected an object");
    }
    AtlasClip clip;
    clip.name = name;
    if (!entry.contains("frames") || !entry["frames"].is_array() || entry["frames"].empty()) {
        throw DataError::at(where, "frames", "expected a list of sprite names");
    }
    for (const json& f : entry["frames"]) {
        // The type is tested first because get<std::string> on another type throws the JSON
        // library's own exception, which parse does not catch.
        if (!f.is_string() || !sprites.contains(f.get<std::string>())) {
            throw DataError::at(where, "frames", shownValue(f) + " is not a sprite of this atlas");
        }
        clip.frames.push_back(f.get<std::string>());
    }
    if (entry.contains("fps")) {
        if (!positiveNumber(entry["fps"], clip.fps)) {
            throw DataError::at(where, "fps", "expected a number above 0");
        }
    }
    if (entry.contains("loop")) {
        if (!entry["loop"].is_boolean()) {
            throw DataError::at(where, "loop", "expected true or false");
        }
        clip.loop = entry["loop"].get<bool>();
    }
    if (entry.contains("marks")) {
        if (!entry["marks"].is_array()) {
            throw DataError::at(where, "marks", "expected a list");
        }
        for (const json& m : entry["marks"]) {
            if (!m.is_object() || !m.contains("name") || !m["name"].is_string() ||
                !m.contains("frame") || !m["frame"].is_number_integer()) {
                throw DataError::at(where, "marks", "expected {\"name\": text, \"frame\": index}");
            }
            const int frame = m["frame"].get<int>();
            // Needs the frame list complete, so marks are read after it. With 4 frames the valid
            // indices are 0 to 3.
            if (frame < 0 || frame >= static_cast<int>(clip.frames.size())) {
                throw DataError::at(where, "marks",
                                    "mark '" + m["name"].get<std::string>() + "' is at frame " +
                                        std::to_string(frame) + ", outside the " +
                                        std::to_string(clip.frames.size()) + " frames");
            }
            // Marks keep the order of the data, and several may share a frame.
            clip.marks.push_back({m["name"].get<std::string>(), frame});
        }
    }
    return clip;
}

} // namespace

std::shared_ptr<const SpriteAtlas>
SpriteAtlas::parse(const std::string& text, const DataFolder& folder, const std::string& file) {
    // Outside the try block: parseJson is given the file name itself, so its errors do not pass
    // through the catch that adds it.
    const json doc = parseJson(text, file);
    auto atlas = std::make_shared<SpriteAtlas>();
    atlas->file_ = file;
    try {
        if (!doc.is_object()) {
            throw DataError::at("", "", "expected a JSON object");
        }
        if (!doc.contains("image") || !doc["image"].is_string() ||
            doc["image"].get<std::string>().empty()) {
            throw DataError::at("", "image", "expected the sheet's file name");
        }
        if (doc.contains("pixels_per_unit")) {
            if (!positiveNumber(doc["pixels_per_unit"], atlas->pixelsPerUnit_)) {
                throw DataError::at("", "pixels_per_unit", "expected a number above 0");
            }
        }
        atlas->picture_ =
            Picture::openBeside(folder, file, doc["image"].get<std::string>(), "atlas");
        if (!doc.contains("sprites") || !doc["sprites"].is_object()) {
            throw DataError::at("", "sprites", "expected an object of named sprites");
        }
        for (const auto& [name, entry] : doc["sprites"].items()) {
            atlas->sprites_.emplace(name, readSprite(name, entry, *atlas->picture_));
        }
        if (doc.contains("clips")) {
            if (!doc["clips"].is_object()) {
                throw DataError::at("", "clips", "expected an object of named clips");
            }
            for (const auto& [name, entry] : doc["clips"].items()) {
                atlas->clips_.emplace(name, readClip(name, entry, atlas->sprites_));
            }
        }
    } catch (const DataError& e) {
        throw e.in(file);
    }
    return atlas;
}

// The same path serves to read the text and to find the sheet beside it.
std::shared_ptr<const SpriteAtlas> SpriteAtlas::loadAsset(const AssetPath& path) {
    const DataFolder& folder = path.data.folder();
    return parse(folder.read(path.file), folder, path.file);
}

// Null for an unknown name. The pointer leads into the atlas's own map, so it is good only while
// the atlas lives. The map's std::less<> lets a string_view be looked up without building a
// string.
const SpriteRegion* SpriteAtlas::sprite(std::string_view name) const {
    auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : &it->second;
}

const AtlasClip* SpriteAtlas::clip(std::string_view name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : &it->second;
}

} // namespace bb
