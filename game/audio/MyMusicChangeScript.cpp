/*
 * Alternates two tracks through a chain of waits: playTrack requests a clip and starts a routine,
 * which later requests the other clip and so starts the next wait. clipplaying holds the number of
 * the track last requested.
 */
#include "game/audio/MyMusicChangeScript.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/World.h"
#include "game/audio/MusicManager.h"

namespace bb {

namespace {

constexpr float changeFadeSeconds = 2.0f;

} // namespace

void MyMusicChangeScript::describe(TypeBuilder<MyMusicChangeScript>& t) {
    t.field("clip1", &MyMusicChangeScript::clip1).field("clip2", &MyMusicChangeScript::clip2);
}

void MyMusicChangeScript::check(std::vector<FieldProblem>& problems) const {
    if (!clip1) {
        problems.push_back({"clip1", "is not set: pick the first track (audio/music/...)"});
    }
    if (!clip2) {
        problems.push_back({"clip2", "is not set: pick the second track (audio/music/...)"});
    }
}

void MyMusicChangeScript::onStart() {
    PlayFirstTrack();
}

void MyMusicChangeScript::PlayFirstTrack() {
    clipplaying = 1;
    playTrack(clip1);
}

void MyMusicChangeScript::PlaySecondTrack() {
    clipplaying = 2;
    playTrack(clip2);
}

void MyMusicChangeScript::playTrack(const Asset<AudioClip>& clip) {
    // No wait is started without a clip, so the alternation ends here.
    if (!clip) {
        return;
    }
    MusicManager::play(world(), clip, changeFadeSeconds, changeFadeSeconds);
    const float length = clip->length();
    // Leaves the last ninth of the track for the change: a 180-second clip is followed by the next
    // request after 160 seconds.
    startRoutine(ChangeTrackLater(length - length / 9));
}

Routine MyMusicChangeScript::ChangeTrackLater(float seconds) {
    co_await wait(seconds);
    if (clipplaying == 1) {
        PlaySecondTrack();
    } else {
        PlayFirstTrack();
    }
}

} // namespace bb
