/*
 * Finds or creates the music emitter of a world and forwards requests to the MusicPlayer on it.
 * The static handles me and mp act as a cache: each getter checks that its handle is alive and
 * belongs to the caller's world, and otherwise creates what is lacking, so callers need no set-up.
 */
#include "game/audio/MusicManager.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/audio/MusicPlayer.h"

namespace bb {

Ref<GameObject> MusicManager::me;
Ref<MusicPlayer> MusicManager::mp;

GameObject& MusicManager::getMusicEmitter(World& world) {
    // An emitter of another world (tests run several) is not this world's music.
    if (GameObject* emitter = me.get(); emitter != nullptr && &emitter->world() == &world) {
        return *emitter;
    }
    GameObject& emitter = world.createObject("Music Emitter");
    me = &emitter;
    // Added before the MusicPlayer, whose onCreate takes its starting level from this source.
    auto* source = emitter.addComponent<AudioSource>();
    source->setLoop(true);
    // In the music group, so that "volMusic" (the slider, the finish's silence) reaches it.
    source->setGroup(AudioGroup::Music);
    world.markSurvivor(emitter);
    mp = emitter.addComponent<MusicPlayer>();
    return emitter;
}

MusicPlayer& MusicManager::getMusicPlayer(World& world) {
    if (MusicPlayer* player = mp.get(); player != nullptr && &player->world() == &world) {
        return *player;
    }
    GameObject& emitter = getMusicEmitter(world);
    auto* player = emitter.getComponent<MusicPlayer>();
    // Covers an emitter that is still alive but has lost its player.
    if (player == nullptr) {
        player = emitter.addComponent<MusicPlayer>();
    }
    mp = player;
    return *player;
}

void MusicManager::play(World& world, const Asset<AudioClip>& clip, float fadeOut, float fadeIn) {
    getMusicPlayer(world).playMusic(clip, fadeOut, fadeIn);
}

void MusicManager::play(World& world, const std::string& name, float fadeOut, float fadeIn) {
    // The name is resolved before the player is touched, so an unknown name neither creates an
    // emitter nor disturbs the track that is sounding.
    Asset<AudioClip> clip = Audio::loadClip(world, name);
    if (!clip) {
        Log::line("Could not find music \"" + name + "\" in Resources folder.");
        return;
    }
    play(world, clip, fadeOut, fadeIn);
}

void MusicManager::setLoop(World& world, bool loop) {
    if (auto* source = getMusicEmitter(world).getComponent<AudioSource>()) {
        source->setLoop(loop);
    }
}

void MusicManager::pause(World& world) {
    getMusicPlayer(world).pauseMusic();
}

void MusicManager::unpause(World& world) {
    getMusicPlayer(world).unpauseMusic();
}

void MusicManager::stop(World& world, float fadeOut) {
    getMusicPlayer(world).stopMusic(fadeOut);
}

void MusicManager::setVolume(World& world, float volume, float duration) {
    getMusicPlayer(world).setMusicVolume(volume, duration);
}

} // namespace bb
