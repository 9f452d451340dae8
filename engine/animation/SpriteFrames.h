#pragma once

// The animator's only contact with drawing: sprite frames from atlases, the renderer that
// shows them, and the colour the "color" and "alpha" keys write.

#include "engine/animation/AnimationClip.h"
#include "engine/core/DataFolder.h"
#include "engine/core/Handle.h"
#include "engine/render/SpriteRenderer.h"

#include <string>

namespace bb {

class Component;
class GameObject;

/// Fills a clip's frames, fps, loop, marks and length from an atlas clip
/// ("sprites/characters/hero.json#swordsman_run"), the atlas loaded through the store. False
/// with an error naming the atlas and the clip.
bool loadAtlasClip(GameData& data, const std::string& reference, AnimationClip& clip,
                   std::string& error);

/// The sprite renderer of the object, or the first one among its children (depth first).
Component* findSpriteTarget(GameObject& object, bool inChildren);

/// Shows a frame of a clip on a component found by findSpriteTarget, for the animator.
/// Inline: most quiet animators come here on every visit and find the frame already shown.
inline void showFrame(Component& renderer, const std::shared_ptr<const Sprite>& frame,
                      const void* animator) {
    static_cast<SpriteRenderer&>(renderer).showAnimatedFrame(frame, animator);
}

/// Lets keyed "color" and "alpha" reach sprite renderers.
void addSpriteColorType();

} // namespace bb
