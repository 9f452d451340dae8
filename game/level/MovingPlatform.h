#pragma once

#include "engine/core/Registry.h"
#include "engine/core/SelfCheck.h"

#include <vector>

namespace bb {

/// Terrain that travels a loop of waypoints in straight lines, mirroring itself at each one.
/// It moves by setting its position every frame, so with a kinematic rigid body it sweeps to
/// the new place on the next physics step and whatever stands on it rides along.
class MovingPlatform : public Component, public SelfCheck {
  public:
    /// The waypoint currently travelled to.
    Ref<GameObject> currentPoint;
    /// The loop, travelled in order and then from the first again.
    std::vector<Ref<GameObject>> points;
    /// Index into `points` of the waypoint travelled to; the scene's value picks the first.
    int pointSelection = 0;
    /// Units per second of game time.
    float moveSpeed = 2;

    void onStart() override;
    void update() override;
    /// At least two waypoints, none empty, and the starting index inside the list.
    void check(std::vector<FieldProblem>& problems) const override;

    static void describe(TypeBuilder<MovingPlatform>& t);

  private:
    Ref<GameObject> platform;
};

} // namespace bb
