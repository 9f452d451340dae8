#pragma once

#include "engine/core/Registry.h"

namespace bb {

class AudioClip;
class ShatterEffect;

/// Scenery that bursts into fragments when tapped or clicked; the level's explosion throws
/// the pieces (and any body near) outward from where it stood.
class ExplodeOnClick : public Component {
  public:
    /// Played where it stood; may be empty.
    Asset<AudioClip> shatterSound;

    void onStart() override;
    void onTapped() override;
    static void describe(TypeBuilder<ExplodeOnClick>& t);

  private:
    Ref<ShatterEffect> shatter;
};

} // namespace bb
