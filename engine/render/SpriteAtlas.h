#pragma once

#include "engine/core/DataFolder.h"
#include "engine/core/Math.h"
#include "engine/render/Picture.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace bb {

/// One picture of an atlas, in sheet pixels.
struct SpriteRegion {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;
    /// Pixels from the picture's top-left corner; the object's position sits on it.
    Vec2 pivot{};
    /// Nine-slice border [left, top, right, bottom] in pixels, when the picture has one.
    std::optional<std::array<int, 4>> border;
};

/// A named event at a frame of a clip.
struct ClipMark {
    std::string name;
    int frame = 0;
};

/// A flip-book clip: sprite names of this atlas in playing order.
struct AtlasClip {
    std::string name;
    std::vector<std::string> frames;
    float fps = 12;
    bool loop = true;
    std::vector<ClipMark> marks;
};

/// A sprite atlas: a PNG sheet and its JSON description (pictures, pivots, clips). Loaded by
/// reference ("sprites/characters/hero.json") as Asset<SpriteAtlas>. Headless runs never
/// decode the sheet; the renderer does on first use.
class SpriteAtlas {
  public:
    /// Parses the JSON and checks the sheet's header. Throws DataError naming the file, the
    /// sprite or clip and the field on bad data.
    static std::shared_ptr<const SpriteAtlas> loadAsset(const AssetPath& path);
    /// Parses an atlas from its JSON text; `file` is its path in the folder, where the sheet
    /// is looked up beside it.
    static std::shared_ptr<const SpriteAtlas>
    parse(const std::string& text, const DataFolder& folder, const std::string& file);

    /// Data-relative path of the JSON file.
    const std::string& file() const { return file_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    const Picture& picture() const { return *picture_; }
    std::shared_ptr<const Picture> sharedPicture() const { return picture_; }

    const SpriteRegion* sprite(std::string_view name) const;
    const std::map<std::string, SpriteRegion, std::less<>>& sprites() const { return sprites_; }
    const AtlasClip* clip(std::string_view name) const;
    const std::map<std::string, AtlasClip, std::less<>>& clips() const { return clips_; }

  private:
    std::string file_;
    float pixelsPerUnit_ = 96;
    std::shared_ptr<Picture> picture_;
    std::map<std::string, SpriteRegion, std::less<>> sprites_;
    std::map<std::string, AtlasClip, std::less<>> clips_;
};

} // namespace bb
