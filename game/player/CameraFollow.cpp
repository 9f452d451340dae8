#include "game/player/CameraFollow.h"

#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/LevelBounds.h"
#include "game/player/PlayerController.h"

#include <algorithm>

namespace bb {

void CameraFollow::onStart() {
    camera = gameObject().getComponent<Camera>();
    bounds = world().findObjectOfType<LevelBounds>();
    if (FollowedObject) {
        hero = FollowedObject->getComponent<PlayerController>();
        heroBody = FollowedObject->getComponent<RigidBody>();
    }
}

void CameraFollow::update() {
    // Frozen with the world while paused.
    GameObject* followed = FollowedObject.get();
    if (followed == nullptr || world().time().timeScale() == 0) {
        return;
    }
    // The hero as drawn this frame: following its last physics pose instead makes it judder.
    const Vec3 target =
        drawnPositionWithBody(*followed, heroBody.get(), world().time().interpolation());
    const Vec3 current = transform().position();
    // A fixed fraction per frame, so the camera catches up faster at higher frame rates.
    constexpr float fraction = 0.07f;
    Vec2 at{current.x + (target.x - current.x) * fraction, target.y + 2};
    if (const PlayerController* h = hero.get(); h != nullptr && h->death_state()) {
        // A hero sinking into water or lava is not followed down.
        at.y = std::max(at.y, current.y);
    }
    const Camera* cam = camera.get();
    if (const LevelBounds* box = bounds.get(); box != nullptr && cam != nullptr) {
        const View view = cam->view(at);
        at = box->clampCenter(at, view.halfWidth(), view.halfHeight);
    }
    transform().setPosition({at.x, at.y, -3});
}

void CameraFollow::describe(TypeBuilder<CameraFollow>& t) {
    t.field("FollowedObject", &CameraFollow::FollowedObject);
}

} // namespace bb
