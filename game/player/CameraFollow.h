#pragma once

#include "engine/core/Registry.h"

namespace bb {

class Camera;
class LevelBounds;
class PlayerController;
class RigidBody;

/// On the level's camera: eases sideways towards the followed object and locks vertically
/// two units above it, as it is drawn, inside the level's bounds.
class CameraFollow : public Component {
  public:
    Ref<GameObject> FollowedObject;

    void onStart() override;
    void update() override;
    static void describe(TypeBuilder<CameraFollow>& t);

  private:
    Ref<Camera> camera;
    Ref<LevelBounds> bounds;
    Ref<PlayerController> hero;
    Ref<RigidBody> heroBody;
};

} // namespace bb
