#pragma once

#include "engine/core/Registry.h"

namespace bb {

class AudioClip;

/// On water (or any liquid death zone): a hero or enemy falling in throws up a splash with its
/// sound where it meets the surface, so a silent death still reads as one.
class SplashOnEntry : public Component {
  public:
    TemplateRef splash;
    Asset<AudioClip> splashSound;

    void onTriggerEnter(Collider& other) override;
    static void describe(TypeBuilder<SplashOnEntry>& t);

  private:
    Routine CanSplashAgain();

    /// A body enters with several colliders at once: one splash for all of them.
    bool splashed = false;
};

} // namespace bb
