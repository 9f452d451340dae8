/*
 * Turns mistakes in a waypoint list into messages added to the caller's problems, each under the
 * field it concerns. A list that is too short gets one message and no further checks; otherwise
 * every empty point and a bad start index are reported together.
 */
#include "game/level/Waypoints.h"

#include "engine/core/GameObject.h"

#include <string>

namespace bb {

void checkWaypoints(const std::vector<Ref<GameObject>>& points, int pointSelection,
                    std::size_t fewest, std::vector<FieldProblem>& problems) {
    if (points.size() < fewest) {
        const char* words[] = {"no", "one", "two", "three"};
        // The word table covers 0 to 3; larger numbers are written as digits. With fewest 2 and
        // one point the message is "needs at least two waypoints (points[0], points[1]...), has
        // 1".
        const std::string needed = fewest < 4 ? words[fewest] : std::to_string(fewest);
        std::string what = "needs at least " + needed + (fewest == 1 ? " waypoint" : " waypoints") +
                           " (points[0], points[1]...)";
        if (!points.empty()) {
            what += ", has " + std::to_string(points.size());
        }
        problems.push_back({"points", what});
        return;
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!points[i]) {
            problems.push_back(
                {"points[" + std::to_string(i) + "]", "is empty: name a point of the map"});
        }
    }
    const int count = static_cast<int>(points.size());
    if (pointSelection < 0 || pointSelection >= count) {
        problems.push_back({"pointSelection", std::to_string(pointSelection) +
                                                  " is outside 'points', which has " +
                                                  std::to_string(count) + " (0 to " +
                                                  std::to_string(count - 1) + ")"});
    }
}

} // namespace bb
