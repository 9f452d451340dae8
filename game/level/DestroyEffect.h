#pragma once

#include "engine/core/Registry.h"

namespace bb {

/// Removes a short-lived effect (a sparkle, an explosion, the hero's switch burst); its
/// animation calls Destroy on its last frame.
class DestroyEffect : public Component {
  public:
    void Destroy();
    static void describe(TypeBuilder<DestroyEffect>& t);
};

} // namespace bb
