#pragma once

#include "engine/core/Registry.h"
#include "engine/core/SelfCheck.h"

namespace bb {

class AudioClip;

/// A scene's music: plays `clip1`, and 8/9 of a track's length after asking for it asks for
/// the other one, for as long as the scene lasts. Every change is a 2-second fade-out and a
/// 2-second fade-in; music still sounding from the scene before fades into `clip1`.
class MyMusicChangeScript : public Component, public SelfCheck {
  public:
    Asset<AudioClip> clip1;
    Asset<AudioClip> clip2;

    void onStart() override;
    /// Both tracks must be given.
    void check(std::vector<FieldProblem>& problems) const override;
    static void describe(TypeBuilder<MyMusicChangeScript>& t);

  private:
    void PlayFirstTrack();
    void PlaySecondTrack();
    void playTrack(const Asset<AudioClip>& clip);
    Routine ChangeTrackLater(float seconds);

    int clipplaying = 0;
};

} // namespace bb
