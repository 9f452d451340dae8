#include "tools/autoplay/ReachMap.h"

#include "engine/core/World.h"
#include "engine/tiled/TiledMap.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <queue>
#include <utility>

namespace bb {

namespace {

constexpr unsigned char empty = 0, solidCell = 1, ledgeCell = 2;
// How far up a jump takes the hero's feet, in tiles, steering in the air; and how far across.
constexpr int jumpUp = 3;
constexpr int jumpAcross = 6;
// What a jump costs over its length, in units of running: the time in the air.
constexpr float jumpCost = 1.5f;
// A place the hero touches from a spot: it is at most this far to the side of the spot, and
// between these heights over the spot's floor (up to the top of his body at a jump's height).
constexpr float touchAside = 1.5f;
constexpr float touchBelow = -0.5f;
constexpr float touchAbove = 4.5f;
// The spots the hero in the air may come down on: this far around him.
constexpr int landingReach = 3;
constexpr float unreachable = std::numeric_limits<float>::infinity();

} // namespace

void ReachMap::read(World& world, const std::string& mapFile, const std::vector<Vec2>& rides) {
    const TiledMap map = readTiledMap(world.data(), mapFile);
    width_ = map.width;
    height_ = map.height;
    cells_.assign(static_cast<std::size_t>(width_ * height_), empty);
    for (const TiledLayer& layer : map.layers) {
        const TiledProperty* collision = findProperty(layer.properties, "collision");
        if (layer.kind != TiledLayer::Kind::Tiles ||
            (collision != nullptr && collision->value == false)) {
            continue;
        }
        for (int row = 0; row < layer.height && row < height_; ++row) {
            for (int x = 0; x < layer.width && x < width_; ++x) {
                const std::uint32_t gid =
                    layer.gids[static_cast<std::size_t>(row * layer.width + x)];
                const TiledTileset* ts = gid == 0 ? nullptr : map.tilesetFor(gid);
                if (ts == nullptr) {
                    continue;
                }
                const int local = static_cast<int>(gid & ~TiledMap::flipBits) - ts->firstGid;
                auto& cell = cells_[static_cast<std::size_t>((height_ - 1 - row) * width_ + x)];
                if (ts->flag(local, "solid")) {
                    cell = solidCell;
                } else if (ts->flag(local, "oneway") && cell == empty) {
                    cell = ledgeCell;
                }
            }
        }
    }
    spotOf_.assign(cells_.size(), -1);
    spots_.clear();
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            if (standable(x, y)) {
                addSpot(x, y);
            }
        }
    }
    firstRideSpot_ = spots_.size();
    for (const Vec2& at : rides) {
        addSpot(static_cast<int>(std::floor(at.x)), static_cast<int>(std::round(at.y)));
    }
    link();
}

void ReachMap::addSpot(int x, int y) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || spotAt(x, y) >= 0) {
        return;
    }
    spotOf_[static_cast<std::size_t>(y * width_ + x)] = static_cast<int>(spots_.size());
    spots_.push_back({static_cast<float>(x) + 0.5f, static_cast<float>(y)});
}

bool ReachMap::solid(int x, int y) const {
    if (x < 0 || x >= width_ || y < 0) {
        return true;
    }
    return y < height_ && cells_[static_cast<std::size_t>(y * width_ + x)] == solidCell;
}

// Room for the hero's body (two tiles) over solid ground or a ledge.
bool ReachMap::standable(int x, int y) const {
    if (y <= 0 || solid(x, y) || solid(x, y + 1)) {
        return false;
    }
    return solid(x, y - 1) || cells_[static_cast<std::size_t>((y - 1) * width_ + x)] == ledgeCell;
}

// Up or down the columns of both ends, above the lower floor and to a tile over the higher
// one, nothing solid: the hero does not jump or drop through walls or floors.
bool ReachMap::clearWay(int x, int y, int tx, int ty) const {
    const int top = std::max(y, ty) + 1;
    for (int row = std::min(y, ty); row <= top; ++row) {
        if ((row >= y && solid(x, row)) || (row >= ty && solid(tx, row))) {
            return false;
        }
    }
    return true;
}

int ReachMap::spotAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return -1;
    }
    return spotOf_[static_cast<std::size_t>(y * width_ + x)];
}

void ReachMap::link() {
    previous_.assign(spots_.size(), {});
    for (std::size_t s = 0; s < spots_.size(); ++s) {
        const int x = static_cast<int>(spots_[s].x);
        const int y = static_cast<int>(spots_[s].y);
        // Up to a jump's height; down any depth, farther across the deeper the drop.
        for (int ty = y + jumpUp; ty >= 0; --ty) {
            const int across = jumpAcross + std::max(0, (y - ty) / 2);
            for (int tx = x - across; tx <= x + across; ++tx) {
                const int t = spotAt(tx, ty);
                if (t >= 0 && t != static_cast<int>(s) && clearWay(x, y, tx, ty)) {
                    previous_[static_cast<std::size_t>(t)].push_back(static_cast<int>(s));
                }
            }
        }
    }
}

std::vector<float> ReachMap::toward(Vec2 target) const {
    // Every spot's way, found backwards from the spots that touch the target.
    std::vector<float> way(spots_.size(), unreachable);
    using Entry = std::pair<float, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    for (std::size_t s = 0; s < spots_.size(); ++s) {
        if (touches(spots_[s], target)) {
            const Vec2 d = target - spots_[s];
            way[s] = std::hypot(d.x, d.y);
            open.push({way[s], static_cast<int>(s)});
        }
    }
    while (!open.empty()) {
        const auto [length, s] = open.top();
        open.pop();
        if (length > way[static_cast<std::size_t>(s)]) {
            continue;
        }
        for (const int p : previous_[static_cast<std::size_t>(s)]) {
            const Vec2 d =
                spots_[static_cast<std::size_t>(s)] - spots_[static_cast<std::size_t>(p)];
            const bool walk = d.y == 0 && std::fabs(d.x) <= 1;
            const float step = std::hypot(d.x, d.y) + (walk ? 0 : jumpCost);
            if (length + step < way[static_cast<std::size_t>(p)]) {
                way[static_cast<std::size_t>(p)] = length + step;
                open.push({length + step, p});
            }
        }
    }
    return way;
}

bool ReachMap::touches(Vec2 feet, Vec2 target) {
    const Vec2 d = target - feet;
    return std::fabs(d.x) <= touchAside && d.y >= touchBelow && d.y <= touchAbove;
}

bool ReachMap::touchedFromGround(Vec2 target) const {
    return std::any_of(spots_.begin(), spots_.begin() + static_cast<std::ptrdiff_t>(firstRideSpot_),
                       [&](Vec2 spot) { return touches(spot, target); });
}

std::optional<float> ReachMap::along(const std::vector<float>& field, Vec2 at) const {
    const int x = static_cast<int>(std::floor(at.x));
    const int y = static_cast<int>(std::round(at.y));
    std::optional<float> best;
    for (int ty = y - landingReach; ty <= y + 1; ++ty) {
        for (int tx = x - landingReach; tx <= x + landingReach; ++tx) {
            const int s = spotAt(tx, ty);
            if (s < 0 || field[static_cast<std::size_t>(s)] == unreachable) {
                continue;
            }
            const Vec2 d = spots_[static_cast<std::size_t>(s)] - at;
            const float length = field[static_cast<std::size_t>(s)] + std::hypot(d.x, d.y);
            if (!best || length < *best) {
                best = length;
            }
        }
    }
    return best;
}

} // namespace bb
