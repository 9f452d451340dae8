#pragma once

#include "engine/core/Math.h"

#include <vector>

namespace bb {

/// The round of a moving platform as the map draws it: from point to point in order, then
/// from the last back to the first, at a steady speed.
struct Ride {
    std::vector<Vec2> points;
    /// Units a second.
    float speed = 0;

    /// A stretch of the round, in units along it from its first point.
    struct Stretch {
        float from = 0;
        float to = 0;
    };
    /// Seconds a platform at `at`, on its way to point `toward`, takes to come into `stop`;
    /// none while it is in it.
    float secondsTo(Vec2 at, int toward, Stretch stop) const;
    /// For each leg of the round, the stretch of it along which a hero standing on the
    /// platform touches `target`; none where he cannot.
    std::vector<Stretch> stopsFor(Vec2 target) const;

  private:
    /// Units along the round, from its first point, of a platform at `at` on its way to
    /// point `toward`.
    float along(Vec2 at, int toward) const;
    float legLength(std::size_t leg) const;
    float length() const;
};

} // namespace bb
