#include "engine/audio/AudioModule.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <SDL.h>

namespace bb {

AudioModule::AudioModule(World& world, bool openDevice) : world_(world) {
    if (!openDevice) {
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::line(std::string("audio: cannot start the sound system (") + SDL_GetError() +
                  "); running silent");
        return;
    }
    SDL_AudioSpec want{};
    want.freq = Mixer::sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    // About 11 ms: short enough for effects to feel instant, long enough for phones.
    want.samples = 512;
    want.callback = [](void* self, Uint8* stream, int bytes) { pull(self, stream, bytes); };
    want.userdata = this;
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts if the hardware wants another format.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        Log::line(std::string("audio: cannot open a sound device (") + SDL_GetError() +
                  "); running silent");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    SDL_PauseAudioDevice(device_, 0);
}

AudioModule::~AudioModule() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void AudioModule::pull(void* self, std::uint8_t* stream, int bytes) {
    auto* module = static_cast<AudioModule*>(self);
    module->mixer_.render(reinterpret_cast<float*>(stream),
                          bytes / static_cast<int>(2 * sizeof(float)));
}

void AudioModule::endFrame() {
    if (device_ != 0) {
        mixer_.flush();
        mixer_.collect();
        return;
    }
    // Real time, not game time: sound goes on while the game is paused.
    pendingFrames_ += static_cast<double>(world_.time().unscaledDeltaTime()) * Mixer::sampleRate;
    const int frames = static_cast<int>(pendingFrames_);
    pendingFrames_ -= frames;
    mixer_.step(nullptr, frames);
}

} // namespace bb
