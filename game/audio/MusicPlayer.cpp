/*
 * Drives the music's volume from stored start times: requests record a target and the time they
 * began, and update() works out the level for the current moment. status selects which fade runs,
 * and a finished fade-out hands over to the waiting track. Level changes go through setLevel,
 * which multiplies in the focus level, so the focus fade lies over the others without altering
 * their values.
 */
#include "game/audio/MusicPlayer.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/AppEvents.h"

#include <algorithm>

namespace bb {

namespace {

// Real seconds for the music to go when the window loses focus, and to come back.
constexpr float focusFadeSeconds = 0.5f;

} // namespace

void MusicPlayer::describe(TypeBuilder<MusicPlayer>& t) {
    t.field("volume", &MusicPlayer::volume)
        .operation("pauseMusic", &MusicPlayer::pauseMusic)
        .operation("unpauseMusic", &MusicPlayer::unpauseMusic);
}

float MusicPlayer::cubicInOut(float t, float b, float c, float d) {
    t /= d * 0.5f;
    if (t < 1) {
        return c * 0.5f * t * t * t + b;
    }
    t -= 2;
    return c * 0.5f * (t * t * t + 2) + b;
}

const char* MusicPlayer::statusName(MusicPlayerStatus status) {
    switch (status) {
    case MusicPlayerStatus::FadingOut:
        return "FadingOut";
    case MusicPlayerStatus::FadingIn:
        return "FadingIn";
    case MusicPlayerStatus::Playing:
        break;
    }
    return "Playing";
}

// The handle is filled on first use, and the search is repeated whenever it is empty, so callers
// must still expect null.
AudioSource* MusicPlayer::source() {
    if (!source_) {
        source_ = gameObject().getComponent<AudioSource>();
    }
    return source_.get();
}

double MusicPlayer::now() const {
    return world().time().time();
}

void MusicPlayer::setLevel(float level) {
    level_ = level;
    if (AudioSource* s = source()) {
        s->setVolume(level_ * focusLevel_);
    }
}

void MusicPlayer::onCreate() {
    if (AudioSource* s = source()) {
        level_ = s->volume();
    }
    if (AppEvents* events = world().module<AppEvents>()) {
        inFocus_ = events->focused();
        events->subscribe(*this, [this](AppEvent event) {
            // Only the flag changes here; stepFocus moves the sound towards it over the following
            // frames.
            if (event == AppEvent::FocusLost || event == AppEvent::FocusGained) {
                inFocus_ = event == AppEvent::FocusGained;
            }
        });
    }
}

void MusicPlayer::playMusic(const Asset<AudioClip>& a, float fadeOutSeconds, float fadeInSeconds) {
    AudioSource* s = source();
    if (!a || s == nullptr) {
        return;
    }
    gameObject().setName("Music Emitter - " + a->name());
    if (s->isPlaying()) {
        fadeOut = fadeOutSeconds;
        fadeIn = fadeInSeconds;
        // There is room for one waiting track, so a later request replaces an earlier one that has
        // not started.
        nextclip = a;
        status = MusicPlayerStatus::FadingOut;
    } else {
        fadeIn = fadeInSeconds;
        // Silenced before play(), otherwise the new track would start at the previous level.
        setLevel(0);
        s->setClip(a);
        s->play();
        status = MusicPlayerStatus::FadingIn;
    }
    fadeStart = now();
}

void MusicPlayer::stopMusic(float fadeOutSeconds) {
    fadeOut = fadeOutSeconds;
    status = MusicPlayerStatus::FadingOut;
    fadeStart = now();
}

void MusicPlayer::pauseMusic() {
    if (AudioSource* s = source()) {
        s->pause();
    }
}

void MusicPlayer::unpauseMusic() {
    AudioSource* s = source();
    if (s != nullptr && !s->isPlaying()) {
        // A paused track goes on where it stood; a stopped one starts from the top.
        if (s->isPaused()) {
            s->unpause();
        } else {
            s->play();
        }
    }
}

void MusicPlayer::setMusicVolume(float target, float duration) {
    // Written so that NaN fails the comparison and becomes 0; 1.5 becomes 1 and -0.2 becomes 0.
    volume = target > 0 ? std::min(target, 1.0f) : 0.0f;
    // Starts from the present level, not the old target, so a change made during another one
    // continues without a jump.
    smoothVolumeBeginValue = level_;
    smoothVolumeDuration = duration;
    smoothVolumeStart = now();
    if (duration > 0) {
        smoothVolume = true;
        return;
    }
    smoothVolume = false;
    // During a fade the level is left alone, since the fade reads the new volume itself.
    if (status == MusicPlayerStatus::Playing) {
        setLevel(volume);
    }
}

void MusicPlayer::stepSmoothVolume() {
    if (!smoothVolume) {
        return;
    }
    if (status != MusicPlayerStatus::Playing) {
        // The fade wins, and ends at the new target.
        smoothVolume = false;
        return;
    }
    const auto elapsed = static_cast<float>(now() - smoothVolumeStart);
    const float begin = smoothVolumeBeginValue;
    // The curve is given a positive rise and the sign is applied outside. From 1 to 0.4 over 2
    // seconds, half of the 0.6 is gone after 1 second, which gives 0.7.
    if (begin < volume) {
        setLevel(begin + cubicInOut(elapsed, 0, volume - begin, smoothVolumeDuration));
    } else if (begin > volume) {
        setLevel(begin - cubicInOut(elapsed, 0, begin - volume, smoothVolumeDuration));
    }
    // The last step may lie past the end of the curve, so the level is set to the exact target.
    if (now() > smoothVolumeStart + smoothVolumeDuration) {
        setLevel(volume);
        smoothVolume = false;
    }
}

void MusicPlayer::stepFades() {
    const double t = now();
    const auto elapsed = static_cast<float>(t - fadeStart);
    if (status == MusicPlayerStatus::FadingIn) {
        // A fade of 0 seconds fails this test at once and goes straight to full level, which also
        // keeps cubicInOut from dividing by 0.
        if (t < fadeStart + fadeIn) {
            setLevel(cubicInOut(elapsed, 0, volume, fadeIn));
        } else {
            setLevel(volume);
            status = MusicPlayerStatus::Playing;
        }
        return;
    }
    if (status != MusicPlayerStatus::FadingOut) {
        return;
    }
    if (t < fadeStart + fadeOut) {
        setLevel(volume - cubicInOut(elapsed, 0, volume, fadeOut));
        return;
    }
    AudioSource* s = source();
    if (s == nullptr) {
        return;
    }
    s->stop();
    setLevel(0);
    // Stands if no track waits; otherwise the block below replaces it with FadingIn.
    status = MusicPlayerStatus::Playing;
    if (nextclip) {
        // Same frame, both at level 0: the next track follows without a gap or a click.
        s->setClip(nextclip);
        s->play();
        nextclip = nullptr;
        fadeStart = t;
        status = MusicPlayerStatus::FadingIn;
    }
}

void MusicPlayer::stepFocus() {
    const float target = inFocus_ ? 1.0f : 0.0f;
    if (focusLevel_ == target) {
        return;
    }
    // Real time, not game time: a game without focus stands paused.
    const float step = world().time().unscaledDeltaTime() / focusFadeSeconds;
    // A frame of 0.1 seconds moves the level by 0.2, so a full fade takes five of them. min and
    // max stop it exactly on the target, which the equality test above relies on.
    focusLevel_ = target > focusLevel_ ? std::min(target, focusLevel_ + step)
                                       : std::max(target, focusLevel_ - step);
    setLevel(level_);
}

void MusicPlayer::update() {
    // A smooth change gives way to a running fade, so at most one of the first two steps sets the
    // level in a frame. The focus step comes last and scales that result.
    stepSmoothVolume();
    stepFades();
    stepFocus();
}

} // namespace bb
