#include "game/player/CameraFollow.h"

#include "engine/core/GameObject.h"

namespace bb {

void CameraFollow::update() {
    if (!FollowedObject) {
        return;
    }
    const Vec3 target = FollowedObject->transform().position();
    const Vec3 current = transform().position();
    // A fixed fraction per frame, so the camera catches up faster at higher frame rates.
    constexpr float fraction = 0.07f;
    const float x = current.x + (target.x - current.x) * fraction;
    transform().setPosition({x, target.y + 2, -3});
}

void CameraFollow::describe(TypeBuilder<CameraFollow>& t) {
    t.field("FollowedObject", &CameraFollow::FollowedObject);
}

} // namespace bb
