/*
 * Moves each background layer by a share of the camera's sideways motion since the last frame.
 * onCreate finds the main camera and onStart notes its position, so the first update does not take
 * its whole offset for motion.
 */
#include "game/player/ParallaxEffect.h"

#include "engine/core/World.h"
#include "engine/render/Camera.h"

#include <algorithm>

namespace bb {

void ParallaxEffect::onCreate() {
    if (Camera* main = Camera::main(world())) {
        cam = &main->gameObject();
    }
}

void ParallaxEffect::onStart() {
    if (cam) {
        previousCamPos = cam->transform().position();
    }
}

void ParallaxEffect::update() {
    if (!cam) {
        return;
    }
    const Vec3 camPos = cam->transform().position();
    // A camera moving right by 2 with a scale of 0.5 gives -1: the layers go left.
    const float base = parallaxScale * (previousCamPos.x - camPos.x);
    const float fraction = std::clamp(smoothing * world().time().deltaTime(), 0.0f, 1.0f);
    for (std::size_t i = 0; i < backgrounds.size(); ++i) {
        // An empty entry still uses up its index, so the other layers keep their factors.
        if (!backgrounds[i]) {
            continue;
        }
        Transform& layer = backgrounds[i]->transform();
        const Vec3 at = layer.position();
        // With a reduction factor of 0.5, layers 0, 1 and 2 shift by 1, 1.5 and 2 times `base`:
        // list order sets the depth.
        const float targetX = at.x + base * (static_cast<float>(i) * parallaxReductionFactor + 1);
        layer.setPosition({at.x + (targetX - at.x) * fraction, at.y, at.z});
    }
    previousCamPos = camPos;
}

void ParallaxEffect::describe(TypeBuilder<ParallaxEffect>& t) {
    t.field("backgrounds", &ParallaxEffect::backgrounds)
        .field("parallaxScale", &ParallaxEffect::parallaxScale)
        .field("parallaxReductionFactor", &ParallaxEffect::parallaxReductionFactor)
        .field("smoothing", &ParallaxEffect::smoothing);
}

} // namespace bb
