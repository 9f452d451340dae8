#pragma once

#include "engine/core/Registry.h"

#include <vector>

namespace bb {

class AudioClip;

/// The checkpoint's swoosh: its "Save" animation calls PlaySwoshSoundEffect.
class SavePoint_SoundEffect : public Component {
  public:
    std::vector<Asset<AudioClip>> SwoshSounds;

    static void describe(TypeBuilder<SavePoint_SoundEffect>& t);

  private:
    void PlaySwoshSoundEffect();
};

} // namespace bb
