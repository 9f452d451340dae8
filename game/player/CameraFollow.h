#pragma once

#include "engine/core/Registry.h"

namespace bb {

/// On the level's camera: eases sideways towards the followed object and locks vertically
/// two units above it.
class CameraFollow : public Component {
  public:
    Ref<GameObject> FollowedObject;

    void update() override;
    static void describe(TypeBuilder<CameraFollow>& t);
};

} // namespace bb
