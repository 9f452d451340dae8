#pragma once

#include "engine/core/Math.h"

#include <optional>
#include <string>
#include <vector>

namespace bb {

class World;

/// The spots of a map the hero can stand on, read off its terrain tiles (and the paths of its
/// moving platforms), and how far the way from each is to a place: walking along, jumping up a
/// few tiles or across a gap, dropping down, never through the terrain at either end. What
/// lies between the ends is not looked at, so it is a rough guide; it knows, though, that a
/// coin high up is reached from the ledge beside it and not from the floor under it.
class ReachMap {
  public:
    /// Reads the terrain of the map file (relative to the data folder); `rides` are spots to
    /// stand on that the terrain does not show, such as the points a platform passes.
    void read(World& world, const std::string& mapFile, const std::vector<Vec2>& rides);
    /// For every spot, the length of the way from it to `target` (infinite where there is
    /// none).
    std::vector<float> toward(Vec2 target) const;
    /// The length of the way from a hero standing, or in the air, at `at`, along `field`;
    /// empty when no spot near him leads there.
    std::optional<float> along(const std::vector<float>& field, Vec2 at) const;
    /// Whether a hero standing at `feet` touches `target`, jumping if need be.
    static bool touches(Vec2 feet, Vec2 target);
    /// Whether a spot of the terrain tiles, not one of the `rides` spots, touches `target`.
    bool touchedFromGround(Vec2 target) const;

  private:
    bool solid(int x, int y) const;
    bool standable(int x, int y) const;
    int spotAt(int x, int y) const;
    bool clearWay(int x, int y, int tx, int ty) const;
    void addSpot(int x, int y);
    void link();

    int width_ = 0;
    int height_ = 0;
    /// Per cell: 0 empty, 1 solid, 2 a ledge to stand on.
    std::vector<unsigned char> cells_;
    std::vector<Vec2> spots_;
    /// The spots from this index on are those of `rides` alone.
    std::size_t firstRideSpot_ = 0;
    /// For each cell, its spot or -1.
    std::vector<int> spotOf_;
    /// For each spot, the spots the hero gets to it from in one walk, jump or drop.
    std::vector<std::vector<int>> previous_;
};

} // namespace bb
