/*
 * Plays sound effects through one AudioSource and keeps a single SoundControl across scenes: the
 * first to start becomes instance and survives, while a later one destroys its own game object.
 */
#include "game/audio/SoundControl.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace bb {

Ref<SoundControl> SoundControl::instance;
float SoundControl::soundvolume = 1.0f;

void SoundControl::describe(TypeBuilder<SoundControl>& t) {
    t.field("efxSource", &SoundControl::efxSource)
        .field("lowPitchRange", &SoundControl::lowPitchRange)
        .field("highPitchRange", &SoundControl::highPitchRange);
}

void SoundControl::onStart() {
    // The handle is also empty once the earlier holder is gone, and then the next one to start
    // takes over.
    if (!instance) {
        instance = this;
    }
    if (instance.get() != this) {
        world().destroy(gameObject());
        // Not marked: marking reaches the root, which would keep a level's objects alive.
        return;
    }
    world().markSurvivor(gameObject());
}

void SoundControl::RandomizeSFX(const std::vector<Asset<AudioClip>>& clips) {
    if (clips.empty()) {
        // Every caller passes a clip; an empty list in scene data would otherwise index nothing.
        Log::line("SoundControl on '" + gameObject().name() + "': RandomizeSFX got no clips");
        return;
    }
    Random& random = world().random();
    // Relies on the integer range leaving out its upper bound, so 3 clips give an index of 0 to 2.
    const int index = random.range(0, static_cast<int>(clips.size()));
    const float pitch = random.range(lowPitchRange, highPitchRange);
    AudioSource* source = efxSource.get();
    if (source == nullptr) {
        return;
    }
    // The shared volume is read at each call, so a change to it applies from the next randomised
    // effect.
    source->setVolume(soundvolume);
    source->setPitch(pitch);
    source->setClip(clips[static_cast<std::size_t>(index)]);
    source->play();
}

void SoundControl::PlaySingle(const Asset<AudioClip>& clip) {
    if (AudioSource* source = efxSource.get()) {
        source->setClip(clip);
        source->play();
    }
}

} // namespace bb
