/*
 * Creates a projectile at the gun's tip when the animation calls Fire, then aims it by the
 * cannon's rotation and vertical scale. The direction has to be set before the ball's onStart,
 * which turns it into the impulse.
 */
#include "game/level/CannonScript.h"

#include "engine/core/World.h"
#include "game/level/CannonProjectile.h"
#include "game/level/LevelChecks.h"

#include <cmath>
#include <numbers>

namespace bb {

void CannonScript::describe(TypeBuilder<CannonScript>& t) {
    t.field("gunTip", &CannonScript::gunTip)
        .field("bullet", &CannonScript::bullet)
        .operation("Fire", &CannonScript::Fire);
}

void CannonScript::check(std::vector<FieldProblem>& problems) const {
    if (!gunTip) {
        problems.push_back({"gunTip", "is not set: it needs a point placed under the cannon"});
    }
    levelcheck::needTemplate(bullet, "bullet", "the projectile (CannonBall)", problems);
}

void CannonScript::Fire() {
    if (!gunTip || bullet.empty()) {
        return;
    }
    Ref<GameObject> ball = world().instantiate(bullet, gunTip->transform().position());
    if (!ball) {
        return;
    }
    if (auto* projectile = ball->getComponent<CannonProjectile>()) {
        // Down the barrel: the cannon's own down, turned with it and flipped with its scale.
        const float turn = transform().rotation() * std::numbers::pi_v<float> / 180.0f;
        // At rotation 0 with a positive scale this is -1 and the ball gets (0, -1), straight down.
        // At 90 degrees it gets (1, 0), to the right; a negative y scale reverses both.
        const float down = transform().lossyScale().y < 0 ? 1.0f : -1.0f;
        projectile->direction = {-std::sin(turn) * down, std::cos(turn) * down};
    }
}

} // namespace bb
