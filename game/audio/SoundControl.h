#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Registry.h"

#include <vector>

namespace bb {

/// The one shared player of short sound effects. The first one to start survives scene loads;
/// any later one removes its own object. Callers reach it only through `instance`, which reads
/// empty until the first player has started:
/// `if (SoundControl::instance) SoundControl::instance->RandomizeSFX(clips);`
class SoundControl : public Component {
  public:
    /// The single live player; empty before the first one starts.
    static Ref<SoundControl> instance;
    /// Linear volume given to the source before every randomised effect (not the decibel
    /// sound level of the settings).
    static float soundvolume;

    /// The one audio source every effect plays on (scene data).
    Ref<AudioSource> efxSource;
    float lowPitchRange = 0.95f;
    float highPitchRange = 1.05f;

    /// Plays one clip of `clips`, picked at random, at a random pitch between the two
    /// ranges, replacing whatever effect still plays.
    void RandomizeSFX(const std::vector<Asset<AudioClip>>& clips);
    /// Plays `clip` with the source's current pitch and volume.
    void PlaySingle(const Asset<AudioClip>& clip);

    void onStart() override;

    static void describe(TypeBuilder<SoundControl>& t);
};

} // namespace bb
