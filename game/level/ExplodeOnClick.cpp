/*
 * Breaks the object through the ShatterEffect beside it and, only if that yields a result, plays
 * the sound and sets off the ExplosionForce found in the world. The shatter must come first,
 * because its null result ends the tap before any sound or push.
 */
#include "game/level/ExplodeOnClick.h"

#include "engine/audio/Audio.h"
#include "engine/core/World.h"
#include "engine/shatter/ExplosionForce.h"
#include "engine/shatter/ShatterEffect.h"

namespace bb {

void ExplodeOnClick::onStart() {
    shatter = gameObject().getComponent<ShatterEffect>();
}

void ExplodeOnClick::onTapped() {
    ShatterEffect* effect = shatter.get();
    // A second tap in the same frame finds the object already broken.
    if (effect == nullptr || effect->shatter() == nullptr) {
        return;
    }
    if (shatterSound) {
        Audio::playClipAtPoint(world(), shatterSound, transform().position().xy());
    }
    if (auto* explosion = world().findObjectOfType<ExplosionForce>()) {
        explosion->explode(transform().position().xy());
    }
}

void ExplodeOnClick::describe(TypeBuilder<ExplodeOnClick>& t) {
    t.field("shatterSound", &ExplodeOnClick::shatterSound);
}

} // namespace bb
