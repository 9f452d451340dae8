/*
 * Gives game code the mixer of a world's AudioModule, plays a clip on an object created just for
 * it, and finds a clip by its bare name in the data folder. A missing clip or bad name leads to an
 * empty result and a log line.
 */
#include "engine/audio/Audio.h"

#include "engine/audio/AudioModule.h"
#include "engine/audio/OneShotEmitter.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"

namespace bb {

Mixer* Audio::mixer(World& world) {
    auto* module = world.module<AudioModule>();
    return module == nullptr ? nullptr : &module->mixer();
}

Ref<AudioSource> Audio::playClipAtPoint(World& world, const Asset<AudioClip>& clip, Vec2 position,
                                        float volume, AudioGroup group) {
    if (!clip) {
        Log::line("playClipAtPoint: no clip given; nothing plays");
        return {};
    }
    GameObject& emitter = world.createObject("One shot audio");
    emitter.transform().setPosition({position.x, position.y, 0});
    auto* source = emitter.addComponent<AudioSource>();
    source->setClip(clip);
    source->setVolume(volume);
    source->setGroup(group);
    source->play();
    emitter.addComponent<OneShotEmitter>();
    return Ref<AudioSource>(source);
}

// The first candidate that resolves decides: if it fails to load, the result is empty and later
// places are not tried. A name like 'boss/intro' reaches a subfolder, but a leading slash or '..'
// anywhere, even in 'a..b', is refused.
Asset<AudioClip> Audio::loadClip(World& world, const std::string& name) {
    if (name.empty() || name.find("..") != std::string::npos || name.front() == '/') {
        Log::line("audio: bad clip name '" + name + "'");
        return nullptr;
    }
    for (const char* folder : {"audio/music/", "audio/sfx/"}) {
        for (const char* extension : {".ogg", ".wav"}) {
            const std::string reference = folder + name + extension;
            std::string error;
            std::filesystem::path file;
            if (!world.data().resolve(reference, file, error)) {
                continue;
            }
            Asset<AudioClip> clip = world.data().assets().load<AudioClip>(reference, error);
            if (!clip) {
                Log::line(error);
            }
            return clip;
        }
    }
    return nullptr;
}

void registerAudioComponents() {
    // A function-local static is initialised once, even if threads arrive together, so neither
    // type is added twice.
    static const bool once = [] {
        Registry::global().add<AudioSource>("AudioSource");
        Registry::global().add<OneShotEmitter>("OneShotEmitter");
        return true;
    }();
    (void)once;
}

} // namespace bb
