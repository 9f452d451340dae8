#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Handle.h"

#include <string>

namespace bb {

class GameObject;
class MusicPlayer;
class World;

/// The way to the music: creates the "Music Emitter" (a looping source in the "Music" group,
/// so the music level and the finish's silence reach it, and a MusicPlayer) on first use,
/// keeps it across scene loads, and hands every request to its player.
class MusicManager {
  public:
    /// The emitter, or empty before first use (and once its world is gone).
    static Ref<GameObject> me;
    static Ref<MusicPlayer> mp;

    static GameObject& getMusicEmitter(World& world);
    static MusicPlayer& getMusicPlayer(World& world);

    static void play(World& world, const Asset<AudioClip>& clip, float fadeOut, float fadeIn);
    /// The clip called `name` in audio/; one log line and no change when there is none.
    static void play(World& world, const std::string& name, float fadeOut, float fadeIn);
    static void setLoop(World& world, bool loop);
    static void pause(World& world);
    static void unpause(World& world);
    static void stop(World& world, float fadeOut);
    static void setVolume(World& world, float volume, float duration);
};

} // namespace bb
