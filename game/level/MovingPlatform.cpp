/*
 * Moves toward currentPoint on each update and, once it is within one frame's reach, lands on it,
 * mirrors the object and picks the next waypoint. onStart derives currentPoint from pointSelection
 * and leaves it alone when the index is outside the list.
 */
#include "game/level/MovingPlatform.h"

#include "engine/core/World.h"
#include "game/level/Waypoints.h"

#include <cmath>

namespace bb {

void MovingPlatform::describe(TypeBuilder<MovingPlatform>& t) {
    t.field("points", &MovingPlatform::points)
        .field("pointSelection", &MovingPlatform::pointSelection)
        .field("moveSpeed", &MovingPlatform::moveSpeed);
}

void MovingPlatform::check(std::vector<FieldProblem>& problems) const {
    checkWaypoints(points, pointSelection, 2, problems);
    if (!(moveSpeed >= 0) || !std::isfinite(moveSpeed)) {
        problems.push_back({"moveSpeed", "must be a number of units per second, 0 or more"});
    }
}

void MovingPlatform::onStart() {
    if (pointSelection >= 0 && pointSelection < static_cast<int>(points.size())) {
        currentPoint = points[static_cast<std::size_t>(pointSelection)];
    }
    platform = &gameObject();
}

void MovingPlatform::update() {
    GameObject* goal = currentPoint.get();
    if (goal == nullptr || points.empty()) {
        return;
    }
    Transform& t = platform->transform();
    const Vec3 from = t.position();
    const Vec3 to = goal->transform().position();
    const Vec3 gap{to.x - from.x, to.y - from.y, to.z - from.z};
    const float distance = std::sqrt(gap.x * gap.x + gap.y * gap.y + gap.z * gap.z);
    const float reach = moveSpeed * world().time().deltaTime();
    if (distance > reach) {
        // At speed 2 and a frame of 0.1 seconds reach is 0.2; with a gap of 1 unit, k is 0.2 and
        // the platform covers a fifth of the way.
        const float k = reach / distance;
        if (k > 0) {
            t.setPosition({from.x + gap.x * k, from.y + gap.y * k, from.z + gap.z * k});
        }
        return;
    }
    // Landing exactly on the point drops the rest of this frame's reach, so no overshoot carries
    // into the next leg.
    t.setPosition(to);
    const int count = static_cast<int>(points.size());
    // With 3 points the index runs 0, 1, 2 and back to 0.
    pointSelection = pointSelection + 1 >= count ? 0 : pointSelection + 1;
    Vec3 turned = t.localScale();
    turned.x = -turned.x;
    t.setLocalScale(turned);
    currentPoint = points[static_cast<std::size_t>(pointSelection)];
}

} // namespace bb
