#pragma once

#include "engine/audio/Mixer.h"
#include "engine/core/Registry.h"

#include <vector>

namespace bb {

/// Plays clips on an object. Data fields: "clip", "volume" (0…1), "pitch" (playback rate),
/// "loop", "playOnStart", "group" ("Music" for music, "Sounds" (the default) for effects, so
/// that "volMusic" and "volSounds" reach every source; "Master" bypasses both).
/// Operations for scene bindings: "play", "pause", "unpause", "stop".
///
/// The source stops when its object is deactivated or destroyed; time scale does not touch it.
class AudioSource : public Component {
  public:
    AudioSource() = default;
    ~AudioSource() override;

    const Asset<AudioClip>& clip() const { return clip_; }
    /// Changing the clip stops what the source plays.
    void setClip(Asset<AudioClip> clip);
    float volume() const { return volume_; }
    void setVolume(float volume);
    float pitch() const { return pitch_; }
    void setPitch(float pitch);
    bool loop() const { return loop_; }
    void setLoop(bool loop);
    AudioGroup group() const { return group_; }
    void setGroup(AudioGroup group);
    bool playOnStart() const { return playOnStart_; }

    /// Plays the clip from the start (restarting it when it plays already).
    void play();
    void pause();
    /// Resumes after pause; a stopped source stays stopped.
    void unpause();
    /// Stops the clip and this source's one-shots.
    void stop();
    /// True while the clip plays (not while paused or after it ended).
    bool isPlaying() const;
    bool isPaused() const;
    /// Seconds into the clip.
    float time() const;
    /// Moves the play head of a playing or paused clip; play() always starts from the top.
    void setTime(float seconds);
    /// Plays a clip once over whatever the source plays, at the source's volume × `volumeScale`
    /// and its pitch and group as they are now. It ends with the source; for a sound that must
    /// outlive its object use Audio::playClipAtPoint.
    void playOneShot(const Asset<AudioClip>& clip, float volumeScale = 1.0f);

    /// The mixer voice of the clip, for tools and tests (invalid before the first use).
    VoiceId voice() const { return voice_; }

    void onCreate() override;
    void onStart() override;
    void onDisable() override;
    void onDestroy() override;

    static void describe(TypeBuilder<AudioSource>& t);

  private:
    Mixer* mixer();
    Mixer* mixerIfAny() const { return mixer_; }
    bool ensureVoice();
    void releaseAll();
    void pruneOneShots();

    Asset<AudioClip> clip_;
    float volume_ = 1;
    float pitch_ = 1;
    bool loop_ = false;
    bool playOnStart_ = false;
    AudioGroup group_ = AudioGroup::Sounds;

    Mixer* mixer_ = nullptr;
    bool warned_ = false;
    VoiceId voice_{};
    bool hasVoice_ = false;
    std::vector<VoiceId> oneShots_;
};

} // namespace bb
