#pragma once

#include "engine/core/Handle.h"
#include "engine/core/SelfCheck.h"

#include <vector>

namespace bb {

class GameObject;

/// The checks of a waypoint loop that a map sets (`points[0]`, `points[1]`... and
/// `pointSelection`): at least `fewest` of them, none empty, the first one inside the list.
void checkWaypoints(const std::vector<Ref<GameObject>>& points, int pointSelection,
                    std::size_t fewest, std::vector<FieldProblem>& problems);

} // namespace bb
