#pragma once

#include "engine/core/FieldCodec.h"
#include "engine/render/SpriteAtlas.h"

#include <memory>
#include <string>

namespace bb {

/// One picture of an atlas: its region, pivot and scale. A reference in data is
/// "sprites/characters/hero.json#swordsman_idle_0", loaded as Asset<Sprite>.
class Sprite {
  public:
    /// The sprite of its atlas (loaded through the store); throws DataError naming the atlas
    /// file and the sprite.
    static std::shared_ptr<const Sprite> loadAsset(const AssetPath& path);
    /// What AssetStore::load shows for a reference that fails: the placeholder, one log line
    /// and `error` naming the reference, so the game goes on.
    static std::shared_ptr<const Sprite> standIn(GameData& data, const std::string& reference,
                                                 std::string& error);
    /// The sprite `name` of an atlas (the animator builds its frames with this). Null with an
    /// error naming the atlas and the sprite when the atlas has no such sprite.
    static std::shared_ptr<const Sprite> make(std::shared_ptr<const SpriteAtlas> atlas,
                                              std::string_view name, std::string& error);
    /// The 1 x 1 unit magenta checker drawn in place of a picture that cannot be shown.
    static std::shared_ptr<const Sprite> placeholder();
    /// The placeholder for a reference that names no file in data/: one log line per data
    /// folder and reference, however many fields use it.
    static std::shared_ptr<const Sprite> missing(const GameData& data, const std::string& reference,
                                                 const std::string& error);

    bool isPlaceholder() const { return atlas_ == nullptr; }
    /// Null for the placeholder.
    const SpriteAtlas* atlas() const { return atlas_.get(); }
    std::shared_ptr<const SpriteAtlas> sharedAtlas() const { return atlas_; }
    const std::string& name() const { return region_.name; }
    const SpriteRegion& region() const { return region_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    /// Width and height in world units (at scale 1).
    Vec2 size() const { return {region_.width / pixelsPerUnit_, region_.height / pixelsPerUnit_}; }

    Sprite(std::shared_ptr<const SpriteAtlas> atlas, SpriteRegion region, float pixelsPerUnit)
        : atlas_(std::move(atlas)), region_(std::move(region)), pixelsPerUnit_(pixelsPerUnit) {}

  private:
    std::shared_ptr<const SpriteAtlas> atlas_;
    SpriteRegion region_;
    float pixelsPerUnit_ = 96;
};

/// A sprite field never fails a scene load over a missing picture: it shows the placeholder.
template <> struct FieldCodec<Asset<Sprite>> {
    static constexpr FieldKind kind = FieldKind::Asset;
    static void read(const Json& v, Asset<Sprite>& out, LoadContext& ctx) {
        if (v.is_null()) {
            out = nullptr;
            return;
        }
        if (!v.is_string()) {
            throw DataError("expected a sprite reference \"ATLAS.json#NAME\"");
        }
        std::string error; // already logged with the placeholder
        out = ctx.data.assets().load<Sprite>(v.get<std::string>(), error);
    }
};

} // namespace bb
