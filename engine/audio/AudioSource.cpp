/*
 * Keeps one component's sound settings and passes them to a mixer voice, which is created only
 * when play() or setTime() first needs it. Until then the setters change just the fields, and
 * ensureVoice() later copies them to the new voice. One-shots get voices of their own, whose ids
 * are kept so that pause, unpause, stop and destruction reach them too. The mixer pointer stays
 * null until a lookup succeeds, so methods that do no lookup test it first.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioModule.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <algorithm>

namespace bb {

AudioSource::~AudioSource() {
    // A source dropped by a failed load never got onDestroy.
    releaseAll();
}

void AudioSource::describe(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip_)
        .field("volume", &AudioSource::volume_)
        .field("pitch", &AudioSource::pitch_)
        .field("loop", &AudioSource::loop_)
        .field("playOnStart", &AudioSource::playOnStart_)
        .field("group", &AudioSource::group_)
        .operation("play", &AudioSource::play)
        .operation("pause", &AudioSource::pause)
        .operation("unpause", &AudioSource::unpause)
        .operation("stop", &AudioSource::stop);
}

// Looks the module up on each call until it is found, then answers from the cached pointer.
// Without a module the log line comes once per source, however often play() is called.
Mixer* AudioSource::mixer() {
    if (mixer_ == nullptr) {
        if (auto* module = world().module<AudioModule>()) {
            mixer_ = &module->mixer();
        } else if (!warned_) {
            warned_ = true;
            Log::line("AudioSource on '" + gameObject().name() +
                      "': the world has no audio module; the source stays silent");
        }
    }
    return mixer_;
}

bool AudioSource::ensureVoice() {
    Mixer* m = mixer();
    if (m == nullptr) {
        return false;
    }
    if (hasVoice_ && m->valid(voice_)) {
        return true;
    }
    voice_ = m->createVoice();
    hasVoice_ = true;
    // A new voice knows nothing of this source, so each setting is sent now; the setters forward
    // only later changes.
    m->setClip(voice_, clip_);
    m->setVolume(voice_, volume_);
    m->setPitch(voice_, pitch_);
    m->setLoop(voice_, loop_);
    m->setGroup(voice_, group_);
    return true;
}

// The mixer releases a one-shot's voice when it ends, which makes its id invalid. Dropping such
// ids before a new one is added keeps the list from growing with each sound played.
void AudioSource::pruneOneShots() {
    if (mixer_ != nullptr) {
        std::erase_if(oneShots_, [this](VoiceId id) { return !mixer_->valid(id); });
    }
}

// Both onDestroy and the destructor come here. The first call clears hasVoice_ and the list, so
// the second releases nothing.
void AudioSource::releaseAll() {
    if (mixer_ == nullptr) {
        return;
    }
    if (hasVoice_) {
        mixer_->releaseVoice(voice_);
        hasVoice_ = false;
    }
    for (VoiceId id : oneShots_) {
        mixer_->releaseVoice(id);
    }
    oneShots_.clear();
}

void AudioSource::setClip(Asset<AudioClip> clip) {
    clip_ = std::move(clip);
    if (hasVoice_ && mixer_ != nullptr) {
        mixer_->setClip(voice_, clip_);
    }
}

void AudioSource::setVolume(float volume) {
    // NaN fails the comparison and becomes 0, as negative values do; 1.7 becomes 1.
    volume_ = volume >= 0 ? std::min(volume, 1.0f) : 0.0f;
    if (hasVoice_ && mixer_ != nullptr) {
        mixer_->setVolume(voice_, volume_);
    }
}

void AudioSource::setPitch(float pitch) {
    pitch_ = pitch >= Mixer::minPitch ? std::min(pitch, Mixer::maxPitch) : Mixer::minPitch;
    if (hasVoice_ && mixer_ != nullptr) {
        mixer_->setPitch(voice_, pitch_);
    }
}

void AudioSource::setLoop(bool loop) {
    loop_ = loop;
    if (hasVoice_ && mixer_ != nullptr) {
        mixer_->setLoop(voice_, loop_);
    }
}

void AudioSource::setGroup(AudioGroup group) {
    group_ = group;
    if (hasVoice_ && mixer_ != nullptr) {
        mixer_->setGroup(voice_, group_);
    }
}

void AudioSource::play() {
    // ensureVoice() stands last, so a source that may not play creates no voice.
    if (!clip_ || !enabled() || !gameObject().activeInHierarchy() || !ensureVoice()) {
        return;
    }
    mixer_->setPosition(voice_, transform().position().xy());
    mixer_->play(voice_);
}

void AudioSource::pause() {
    if (mixer_ == nullptr) {
        return;
    }
    if (hasVoice_) {
        mixer_->pause(voice_);
    }
    for (VoiceId id : oneShots_) {
        mixer_->pause(id);
    }
}

void AudioSource::unpause() {
    if (mixer_ == nullptr) {
        return;
    }
    if (hasVoice_) {
        mixer_->unpause(voice_);
    }
    for (VoiceId id : oneShots_) {
        mixer_->unpause(id);
    }
}

void AudioSource::stop() {
    if (mixer_ == nullptr) {
        return;
    }
    if (hasVoice_) {
        mixer_->stop(voice_);
    }
    // One-shots are given up for good, while the clip's voice is only stopped and keeps its
    // settings for the next play().
    for (VoiceId id : oneShots_) {
        mixer_->releaseVoice(id);
    }
    oneShots_.clear();
}

bool AudioSource::isPlaying() const {
    return hasVoice_ && mixer_ != nullptr && mixer_->isPlaying(voice_);
}

bool AudioSource::isPaused() const {
    return hasVoice_ && mixer_ != nullptr && mixer_->state(voice_) == Mixer::State::Paused;
}

float AudioSource::time() const {
    return hasVoice_ && mixer_ != nullptr ? static_cast<float>(mixer_->time(voice_)) : 0.0f;
}

void AudioSource::setTime(float seconds) {
    if (ensureVoice()) {
        mixer_->seek(voice_, seconds);
    }
}

void AudioSource::playOneShot(const Asset<AudioClip>& clip, float volumeScale) {
    if (!clip || !enabled() || !gameObject().activeInHierarchy() || mixer() == nullptr) {
        return;
    }
    pruneOneShots();
    const VoiceId id = mixer_->createVoice(true);
    mixer_->setClip(id, clip);
    // The scale may exceed 1, but the mixer clamps the product: 0.5 × 3 gives 1.5, which plays at
    // 1.
    mixer_->setVolume(id, volume_ * (volumeScale >= 0 ? volumeScale : 0.0f));
    mixer_->setPitch(id, pitch_);
    mixer_->setGroup(id, group_);
    mixer_->setPosition(id, transform().position().xy());
    mixer_->play(id);
    oneShots_.push_back(id);
}

void AudioSource::onCreate() {
    // Scene data is read straight into the fields; bring it into range once.
    setVolume(volume_);
    setPitch(pitch_);
}

void AudioSource::onStart() {
    if (playOnStart_) {
        play();
    }
}

void AudioSource::onDisable() {
    stop();
}

void AudioSource::onDestroy() {
    releaseAll();
}

} // namespace bb
