/*
 * Puts a splash and its sound where a tagged body enters the area, then ignores further entries
 * for 0.3 seconds. The flag is set on entry and cleared by the CanSplashAgain routine.
 */
#include "game/level/SplashOnEntry.h"

#include "engine/audio/Audio.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"

#include <algorithm>

namespace bb {

void SplashOnEntry::onTriggerEnter(Collider& other) {
    GameObject& entering = other.gameObject();
    if (splashed || !(entering.compareTag("Player") || entering.compareTag("Enemy"))) {
        return;
    }
    Vec2 at = other.transform().position().xy();
    // Fallback height, this object's own, for a zone without a collider or without bounds.
    at.y = transform().position().y;
    if (auto* zone = gameObject().getComponent<Collider>()) {
        // On the surface, and over the water even when only the body's edge went in.
        Vec2 lower, upper;
        if (zone->bounds(lower, upper)) {
            // With a zone from x 0 to 10 and its top at 2, a body at x 11 splashes at (10, 2).
            at = {std::clamp(at.x, lower.x, upper.x), upper.y};
        }
    }
    world().instantiate(splash, {at.x, at.y, 0});
    if (splashSound) {
        Audio::playClipAtPoint(world(), splashSound, at);
    }
    splashed = true;
    startRoutine(CanSplashAgain());
}

Routine SplashOnEntry::CanSplashAgain() {
    co_await wait(0.3f);
    splashed = false;
}

void SplashOnEntry::describe(TypeBuilder<SplashOnEntry>& t) {
    t.field("splash", &SplashOnEntry::splash).field("splashSound", &SplashOnEntry::splashSound);
}

} // namespace bb
