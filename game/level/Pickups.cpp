/*
 * Gives the collectables derived from it three helpers: finding the hero, a random sideways and
 * upward push, and a random pickup sound. The derived class passes in its own body or audio
 * source, and either may be null.
 */
#include "game/level/Pickups.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"
#include "game/level/LevelChecks.h"
#include "game/player/PlayerController.h"

namespace bb {

void Pickups::describe(TypeBuilder<Pickups>& t) {
    t.field("pickupsounds", &Pickups::pickupsounds);
}

void Pickups::check(std::vector<FieldProblem>& problems) const {
    levelcheck::needTriggerArea(gameObject(), problems);
    levelcheck::needSounds(pickupsounds, "pickupsounds", problems);
}

void Pickups::findHero() {
    player = world().findObjectOfType<PlayerController>();
}

void Pickups::scatter(RigidBody* body) {
    if (body == nullptr) {
        return;
    }
    Random& random = world().random();
    const bool right = random.range(0, 2) == 0;
    // Each side has its own range, 300 to 400 to the right and 200 to 400 to the left, so the push
    // is never straight up.
    const float x = right ? random.range(300.0f, 400.0f) : random.range(-400.0f, -200.0f);
    body->addForce({x, random.range(100.0f, 200.0f)});
}

Asset<AudioClip> Pickups::randomSound(AudioSource* source) {
    if (pickupsounds.empty()) {
        return nullptr;
    }
    Random& random = world().random();
    // The upper bound is exclusive for whole numbers: three sounds give 0 to 2.
    const int index = random.range(0, static_cast<int>(pickupsounds.size()));
    const float pitch = random.range(0.9f, 1.1f);
    const Asset<AudioClip>& clip = pickupsounds[static_cast<std::size_t>(index)];
    if (source != nullptr) {
        source->setClip(clip);
        source->setPitch(pitch);
    }
    return clip;
}

} // namespace bb
