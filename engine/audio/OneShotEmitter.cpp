/*
 * Destroys its own object on the first update that finds no AudioSource beside it, or one neither
 * playing nor paused.
 */
#include "engine/audio/OneShotEmitter.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace bb {

void OneShotEmitter::update() {
    const AudioSource* source = gameObject().getComponent<AudioSource>();
    if (source == nullptr || (!source->isPlaying() && !source->isPaused())) {
        world().destroy(gameObject());
    }
}

} // namespace bb
