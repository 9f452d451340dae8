#pragma once

#include "engine/core/Registry.h"

namespace bb {

/// Strips every fragment of shattered scenery (tag "Destroyable") of its polygon collider, so
/// the pieces keep their bodies and drop out of the level. Bound to an animation event or a
/// button.
class Destruct : public Component {
  public:
    void SetPhysics();
    static void describe(TypeBuilder<Destruct>& t);
};

} // namespace bb
