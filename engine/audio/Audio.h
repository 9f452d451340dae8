#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

#include <string>

namespace bb {

class World;

/// The audio services a game reaches without holding a source.
struct Audio {
    /// The world's mixer (exposed parameters, listener volume); null without an AudioModule.
    static Mixer* mixer(World& world);
    /// Plays a clip once at a world position on a temporary object ("One shot audio") that
    /// removes itself when the clip ends, so the sound outlives whoever asked for it. The game
    /// is 2D: the position is recorded, not panned. Returns the emitter's source.
    static Ref<AudioSource> playClipAtPoint(World& world, const Asset<AudioClip>& clip,
                                            Vec2 position, float volume = 1.0f,
                                            AudioGroup group = AudioGroup::Sounds);
    /// The clip called `name`: data/audio/music/NAME.ogg or .wav, else data/audio/sfx/NAME.ogg
    /// or .wav. Empty when there is none; a file that will not decode is logged.
    static Asset<AudioClip> loadClip(World& world, const std::string& name);
};

/// Registers AudioSource and OneShotEmitter (once; later calls do nothing).
void registerAudioComponents();

} // namespace bb
