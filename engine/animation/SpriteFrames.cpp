/*
 * Builds an animation clip from an atlas clip, finds the sprite renderer an animator draws to, and
 * registers how keyed colours read and write that renderer. A reference is split into atlas file
 * and clip name, the atlas comes from the asset store, and its frame names become sprites.
 */
#include "engine/animation/SpriteFrames.h"

#include "engine/animation/AnimatedColor.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"

namespace bb {

bool loadAtlasClip(GameData& data, const std::string& reference, AnimationClip& clip,
                   std::string& error) {
    std::shared_ptr<const SpriteAtlas> atlas;
    std::string fragment;
    try {
        const AssetPath path = data.assetPath(reference);
        fragment = path.fragment;
        if (fragment.empty()) {
            error = "the reference '" + reference + "' must name a clip after '#'";
            return false;
        }
        atlas = data.assets().get<SpriteAtlas>(path.file);
    } catch (const DataError& e) {
        error = e.what();
        return false;
    }
    const AtlasClip* source = atlas->clip(fragment);
    if (source == nullptr) {
        error = atlas->file() + ": no clip '" + fragment + "'";
        return false;
    }
    // The divisions by fps below, for the length and the mark times, need it to be positive.
    if (source->frames.empty() || source->fps <= 0) {
        error = atlas->file() + ": clip '" + fragment + "' has no frames to play";
        return false;
    }
    // From here on the clip is being changed, so a false return can leave it with only some of its
    // frames; the caller must not play it then.
    clip.frames.clear();
    for (const std::string& name : source->frames) {
        auto sprite = Sprite::make(atlas, name, error);
        if (!sprite) {
            error = atlas->file() + ": clip '" + fragment + "': " + error;
            return false;
        }
        clip.frames.push_back(std::move(sprite));
    }
    clip.fps = source->fps;
    clip.loop = source->loop;
    // Eight frames at 12 fps last 8 / 12 = 0.67 seconds, and a mark on frame 3 falls at 3 / 12 =
    // 0.25.
    clip.length = static_cast<float>(source->frames.size()) / source->fps;
    clip.marks.clear();
    for (const ClipMark& mark : source->marks) {
        clip.marks.push_back({mark.name, static_cast<float>(mark.frame) / source->fps});
    }
    return true;
}

// Both branches yield a SpriteRenderer, which showFrame relies on for its unchecked cast.
Component* findSpriteTarget(GameObject& object, bool inChildren) {
    return inChildren ? object.getComponentInChildren<SpriteRenderer>()
                      : object.getComponent<SpriteRenderer>();
}

void addSpriteColorType() {
    addAnimatedColorType<SpriteRenderer>(
        [](const SpriteRenderer& r) {
            const Color c = r.color();
            return KeyValue{c.r, c.g, c.b, c.a};
        },
        [](SpriteRenderer& r, const KeyValue& v) {
            r.setColor({v[0], v[1], v[2], v[3]});
        });
}

} // namespace bb
