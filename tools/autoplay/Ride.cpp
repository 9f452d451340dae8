/*
 * Works out when a moving platform will next carry the hero past a target. Positions on the closed
 * loop of points become one number, the units travelled from the first point. stopsFor measures
 * its stretches on that scale and along places the platform on it, so secondsTo can subtract one
 * from the other and divide by the speed.
 */
#include "tools/autoplay/Ride.h"

#include "tools/autoplay/ReachMap.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace bb {

namespace {

// The platform's top is this far above its point; the hero stands within this of its middle.
constexpr float platformTop = 0.25f;
constexpr float platformHalfWidth = 1.5f;
// Places along a leg looked at for a stop, a unit.
constexpr float stopsPerUnit = 4;

float distance(Vec2 a, Vec2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

} // namespace

float Ride::legLength(std::size_t leg) const {
    return distance(points[leg], points[(leg + 1) % points.size()]);
}

float Ride::length() const {
    float total = 0;
    for (std::size_t leg = 0; leg < points.size(); ++leg) {
        total += legLength(leg);
    }
    return total;
}

// The leg under way starts at the point before `toward`; with 4 points, toward 0 gives from 3, the
// closing leg. The modulo needs at least one point, which secondsTo checks first.
float Ride::along(Vec2 at, int toward) const {
    const std::size_t n = points.size();
    const std::size_t to = static_cast<std::size_t>(toward) % n;
    const std::size_t from = (to + n - 1) % n;
    float before = 0;
    for (std::size_t leg = 0; leg < from; ++leg) {
        before += legLength(leg);
    }
    return before + distance(points[from], at);
}

float Ride::secondsTo(Vec2 at, int toward, Stretch stop) const {
    const float round = length();
    if (points.size() < 2 || round <= 0 || speed <= 0) {
        return 0;
    }
    const float now = along(at, toward);
    if (now >= stop.from && now <= stop.to) {
        return 0;
    }
    // Two rounds are added so that fmod gets no negative number: round 20, now 15, stop.from 5
    // gives 30, then 10 units ahead.
    const float ahead = std::fmod(stop.from - now + 2 * round, round);
    return ahead / speed;
}

std::vector<Ride::Stretch> Ride::stopsFor(Vec2 target) const {
    std::vector<Stretch> stops;
    float before = 0;
    for (std::size_t leg = 0; leg < points.size() && points.size() >= 2; ++leg) {
        const Vec2 a = points[leg];
        const Vec2 b = points[(leg + 1) % points.size()];
        const float length = legLength(leg);
        // At least one step, so a leg of no length does not divide by zero.
        const int steps = 1 + static_cast<int>(length * stopsPerUnit);
        std::optional<Stretch> stop;
        for (int k = 0; k <= steps; ++k) {
            const float f = static_cast<float>(k) / static_cast<float>(steps);
            const Vec2 centre{a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f};
            // The end of the platform nearest the target, or under it.
            const float aside =
                std::clamp(target.x - centre.x, -platformHalfWidth, platformHalfWidth);
            if (ReachMap::touches({centre.x + aside, centre.y + platformTop}, target)) {
                const float at = before + length * f;
                // The first touch fixes the start and later ones move only the end, giving one
                // stretch a leg.
                stop = stop ? Stretch{stop->from, at} : Stretch{at, at};
            }
        }
        if (stop) {
            stops.push_back(*stop);
        }
        before += length;
    }
    return stops;
}

} // namespace bb
