#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Registry.h"

namespace bb {

/// The music on the "Music Emitter": changes tracks by fading the current one out and the next
/// one in along a cubic ease, and moves its level smoothly to a new one. Fades and smooth
/// changes count scaled game time, so a paused game holds them where they are; the sound
/// itself goes on. While the window is out of focus the music fades to silence in real time
/// and comes back with the focus.
class MusicPlayer : public Component {
  public:
    /// `Playing` also stands for a stopped player: no fade is running.
    enum class MusicPlayerStatus { Playing = 0, FadingOut = 1, FadingIn = 2 };

    MusicPlayerStatus status = MusicPlayerStatus::Playing;
    /// Starts when the running fade-out ends; empty when none waits.
    Asset<AudioClip> nextclip;
    float fadeOut = 0;
    float fadeIn = 0;
    /// Game time the running fade began at.
    double fadeStart = 0;
    /// The target level, 0…1: fades run between 0 and it.
    float volume = 1.0f;
    bool smoothVolume = false;
    float smoothVolumeBeginValue = 0;
    float smoothVolumeDuration = 0;
    double smoothVolumeStart = 0;

    /// `t` seconds into an ease of `d` seconds from `b` by `c`: b at 0, b + c at d, flat at both.
    static float cubicInOut(float t, float b, float c, float d);
    static const char* statusName(MusicPlayerStatus status);

    /// Fades out what sounds and then fades `a` in; from silence, only the fade-in.
    void playMusic(const Asset<AudioClip>& a, float fadeOut, float fadeIn);
    /// Fades out and stops; a track already waiting starts after it.
    void stopMusic(float fadeOut);
    void pauseMusic();
    void unpauseMusic();
    /// Moves the level to `volume` (clamped to 0…1) over `duration` seconds, at once for 0.
    void setMusicVolume(float volume, float duration);

    /// The level the fades give the source, before the focus fade.
    float level() const { return level_; }
    /// 1 in focus, 0 once the fade of a lost focus has run its course.
    float focusLevel() const { return focusLevel_; }
    AudioSource* source();

    void onCreate() override;
    void update() override;

    static void describe(TypeBuilder<MusicPlayer>& t);

  private:
    double now() const;
    void setLevel(float level);
    void stepSmoothVolume();
    void stepFades();
    void stepFocus();

    Ref<AudioSource> source_;
    float level_ = 1.0f;
    float focusLevel_ = 1.0f;
    bool inFocus_ = true;
};

} // namespace bb
