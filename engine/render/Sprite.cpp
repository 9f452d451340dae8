/*
 * Builds sprites from an atlas and supplies a shared placeholder when that fails. loadAsset gets
 * the atlas from the asset store, settles the name and hands both to make, whose error text it
 * turns into an exception. standIn goes through missing, which logs, to placeholder.
 */
#include "engine/render/Sprite.h"

#include "engine/core/Log.h"

#include <set>

namespace bb {

std::shared_ptr<const Sprite> Sprite::placeholder() {
    // Built on the first call and shared by later ones; 96 pixels at 96 per unit make it one unit
    // wide. The null atlas is what isPlaceholder tests.
    static const auto shared = [] {
        SpriteRegion region;
        region.name = "placeholder";
        region.width = 96;
        region.height = 96;
        region.pivot = {48, 48};
        return std::make_shared<const Sprite>(nullptr, region, 96.0f);
    }();
    return shared;
}

std::shared_ptr<const Sprite> Sprite::missing(const GameData& data, const std::string& reference,
                                              const std::string& error) {
    static std::set<std::string> reported;
    // insert reports true only for a path not yet in the set, so repeats skip the log line.
    if (reported.insert((data.root() / reference).string()).second) {
        Log::line("sprite '" + reference + "': " + error + " (drawn as a placeholder)");
    }
    return placeholder();
}

std::shared_ptr<const Sprite> Sprite::make(std::shared_ptr<const SpriteAtlas> atlas,
                                           std::string_view name, std::string& error) {
    if (!atlas) {
        error = "no atlas for sprite '" + std::string(name) + "'";
        return nullptr;
    }
    const SpriteRegion* region = atlas->sprite(name);
    if (region == nullptr) {
        error = atlas->file() + ": no sprite '" + std::string(name) + "'";
        return nullptr;
    }
    const float ppu = atlas->pixelsPerUnit();
    // The sprite copies the region but shares ownership of the atlas, keeping it alive as long as
    // the sprite.
    return std::make_shared<const Sprite>(std::move(atlas), *region, ppu);
}

std::shared_ptr<const Sprite> Sprite::loadAsset(const AssetPath& path) {
    auto atlas = path.data.assets().get<SpriteAtlas>(path.file);
    std::string name = path.fragment;
    if (name.empty() && atlas->sprites().size() == 1) {
        name = atlas->sprites().begin()->first; // a single-picture atlas needs no '#name'
    }
    if (name.empty()) {
        throw DataError(atlas->file(), "", "",
                        "the reference '" + path.reference + "' must name a sprite after '#'");
    }
    std::string error;
    auto sprite = make(atlas, name, error);
    if (!sprite) {
        throw DataError(error);
    }
    return sprite;
}

std::shared_ptr<const Sprite> Sprite::standIn(GameData& data, const std::string& reference,
                                              std::string& error) {
    // Must run before the prefix is added below: missing puts the reference in its own log line,
    // which would otherwise name it twice.
    auto shown = missing(data, reference, error);
    error = "sprite '" + reference + "': " + error;
    return shown;
}

} // namespace bb
