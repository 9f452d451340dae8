/*
 * Randomises a gem at start and pays it out shortly after the hero's first touch. onStart draws
 * points, look, size and rotation from the world's random source and hands the body to scatter.
 * onTriggerEnter clears istrue, which means still available, and starts TakeLater, which plays the
 * sounds, adds the points and destroys the object.
 */
#include "game/level/PickUp_Brilliant.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/SpriteRenderer.h"
#include "game/GameplayBalance.h"
#include "game/audio/SoundControl.h"
#include "game/player/PlayerController.h"

namespace bb {

PickUp_Brilliant::PickUp_Brilliant()
    : minBrilliantPoints(GameplayBalance::minBrilliantPoints),
      maxBrilliantPoints(GameplayBalance::maxBrilliantPoints) {}

void PickUp_Brilliant::describe(TypeBuilder<PickUp_Brilliant>& t) {
    t.field("sprites", &PickUp_Brilliant::sprites)
        .operation("PlaySound", &PickUp_Brilliant::PlaySound);
}

void PickUp_Brilliant::check(std::vector<FieldProblem>& problems) const {
    Pickups::check(problems);
    if (sprites.empty()) {
        problems.push_back({"sprites", "needs at least one look (sprites[0])"});
    }
}

void PickUp_Brilliant::onStart() {
    audiosource = gameObject().getComponent<AudioSource>();
    findHero();
    spriterend = gameObject().getComponent<SpriteRenderer>();
    rigid = gameObject().getComponent<RigidBody>();
    Random& random = world().random();
    pointsToAdd = random.range(minBrilliantPoints, maxBrilliantPoints);
    // With 3 sprites the index is 0, 1 or 2, as the upper end is left out. An empty list leaves
    // the renderer's sprite unchanged.
    if (!sprites.empty() && spriterend) {
        // Every look can come up, the last one too.
        const int index = random.range(0, static_cast<int>(sprites.size()));
        spriterend->setSprite(sprites[static_cast<std::size_t>(index)]);
    }
    // One factor serves both x and y, so the gem changes size without being stretched.
    const float size = random.range(0.8f, 1.2f);
    transform().setLocalScale({size, size, 1});
    scatter(rigid.get());
    transform().setLocalRotation(random.range(0.0f, 360.0f));
}

void PickUp_Brilliant::onTriggerEnter(Collider& other) {
    // Taken once, however many hero colliders touch it before it goes.
    if (!istrue || !other.gameObject().compareTag("Player")) {
        return;
    }
    istrue = false;
    startRoutine(TakeLater());
}

Routine PickUp_Brilliant::TakeLater() {
    co_await wait(0.1f);
    if (SoundControl::instance) {
        // The volume belongs to the class, not to this gem, so the value stays after the gem is
        // gone.
        SoundControl::soundvolume = 1.0f;
        SoundControl::instance->RandomizeSFX(pickupsounds);
    }
    // The clip is played at a position rather than on the gem's own source, since the object is
    // destroyed a few lines below.
    if (Asset<AudioClip> clip = randomSound(audiosource.get())) {
        Audio::playClipAtPoint(world(), clip, transform().position().xy());
    }
    if (player) {
        player->AddPoints(pointsToAdd);
    }
    world().destroy(gameObject());
}

void PickUp_Brilliant::PlaySound() {
    if (AudioSource* source = audiosource.get()) {
        source->play();
    }
}

} // namespace bb
