/*
 * Passes this component's sounds to the shared SoundControl when the registered operation is
 * called; without a SoundControl instance nothing is played.
 */
#include "game/level/SavePoint_SoundEffect.h"

#include "game/audio/SoundControl.h"

namespace bb {

void SavePoint_SoundEffect::describe(TypeBuilder<SavePoint_SoundEffect>& t) {
    t.field("SwoshSounds", &SavePoint_SoundEffect::SwoshSounds)
        .operation("PlaySwoshSoundEffect", &SavePoint_SoundEffect::PlaySwoshSoundEffect);
}

void SavePoint_SoundEffect::PlaySwoshSoundEffect() {
    if (SoundControl::instance) {
        SoundControl::instance->RandomizeSFX(SwoshSounds);
    }
}

} // namespace bb
