/*
 * Turns a grid of filled cells into lines for terrain shapes. For solid ground, each cell side
 * that faces an empty cell or the grid's rim becomes a directed unit edge; the edges are chained
 * end to start into loops, and corners inside straight runs are dropped. Ledges need no chaining:
 * each horizontal run gives one line of two points. Grid rows count downwards while the results
 * have y upwards, so both paths convert the row.
 */
#include "engine/tiled/TerrainOutline.h"

#include <map>
#include <utility>

namespace bb {

namespace {

using Point = std::pair<int, int>; // grid corner, x right and y up

// One side of a cell. It is marked used once a loop has taken it, so that no edge lands in two
// loops.
struct Edge {
    Point from, to;
    bool used = false;
};

Point direction(const Edge& e) {
    return {e.to.first - e.from.first, e.to.second - e.from.second};
}

// Cross product sign of two unit directions: > 0 is a left turn.
int turn(Point a, Point b) {
    // Right (1, 0) followed by up (0, 1) gives 1, followed by down gives -1, and going straight on
    // gives 0.
    return a.first * b.second - a.second * b.first;
}

std::vector<Edge> boundaryEdges(const TileGrid& g) {
    std::vector<Edge> edges;
    for (int row = 0; row < g.height; ++row) {
        for (int col = 0; col < g.width; ++col) {
            if (!g.at(col, row)) {
                continue;
            }
            // In a grid of height 3, row 0 has its bottom at 2 and its top at 3. Cells outside the
            // grid count as empty, so ground at the rim gets edges too.
            const int y0 = g.height - 1 - row; // bottom of the cell, y up
            // Solid stays on the left of every edge: counter-clockwise.
            if (!g.at(col, row + 1)) {
                edges.push_back({{col, y0}, {col + 1, y0}});
            }
            if (!g.at(col + 1, row)) {
                edges.push_back({{col + 1, y0}, {col + 1, y0 + 1}});
            }
            if (!g.at(col, row - 1)) {
                edges.push_back({{col + 1, y0 + 1}, {col, y0 + 1}});
            }
            if (!g.at(col - 1, row)) {
                edges.push_back({{col, y0 + 1}, {col, y0}});
            }
        }
    }
    return edges;
}

std::vector<Vec2> dropStraightCorners(const std::vector<Point>& loop) {
    std::vector<Vec2> out;
    const std::size_t n = loop.size();
    // The indices wrap round, so the first and last corners are tested like the others. A block of
    // 3 x 1 tiles comes in with eight corners and leaves with four.
    for (std::size_t i = 0; i < n; ++i) {
        const Point prev = loop[(i + n - 1) % n];
        const Point here = loop[i];
        const Point next = loop[(i + 1) % n];
        const Point a{here.first - prev.first, here.second - prev.second};
        const Point b{next.first - here.first, next.second - here.second};
        if (turn(a, b) != 0) {
            out.push_back({static_cast<float>(here.first), static_cast<float>(here.second)});
        }
    }
    return out;
}

} // namespace

std::vector<std::vector<Vec2>> solidOutlines(const TileGrid& solid) {
    std::vector<Edge> edges = boundaryEdges(solid);
    std::multimap<Point, std::size_t> outgoing;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        outgoing.emplace(edges[i].from, i);
    }
    std::vector<std::vector<Vec2>> loops;
    // Each edge still unused starts another loop. A hole in the ground gets its own, running
    // clockwise because solid stays on the left.
    for (std::size_t start = 0; start < edges.size(); ++start) {
        if (edges[start].used) {
            continue;
        }
        std::vector<Point> corners;
        std::size_t current = start;
        while (!edges[current].used) {
            edges[current].used = true;
            corners.push_back(edges[current].from);
            // Where two regions touch at a corner there are two ways on; turning left keeps
            // each region's loop to itself.
            auto [first, last] = outgoing.equal_range(edges[current].to);
            std::size_t next = current;
            // Below the lowest possible turn, so the first candidate is always taken.
            int bestTurn = -2;
            for (auto it = first; it != last; ++it) {
                // The starting edge stays allowed although it is used: choosing it closes the loop
                // and ends the walk.
                if (edges[it->second].used && it->second != start) {
                    continue;
                }
                const int t = turn(direction(edges[current]), direction(edges[it->second]));
                if (t > bestTurn) {
                    bestTurn = t;
                    next = it->second;
                }
            }
            if (next == current) {
                break;
            }
            current = next;
        }
        std::vector<Vec2> loop = dropStraightCorners(corners);
        if (loop.size() >= 3) {
            loops.push_back(std::move(loop));
        }
    }
    return loops;
}

std::vector<std::vector<Vec2>> ledgeTops(const TileGrid& ledges) {
    std::vector<std::vector<Vec2>> runs;
    for (int row = 0; row < ledges.height; ++row) {
        const float top = static_cast<float>(ledges.height - row);
        for (int col = 0; col < ledges.width;) {
            if (!ledges.at(col, row)) {
                ++col;
                continue;
            }
            int end = col;
            while (ledges.at(end, row)) {
                ++end;
            }
            // Columns 2 to 4 in row 1 of a grid of height 5 give the line from (5, 4) to (2, 4).
            runs.push_back({{static_cast<float>(end), top}, {static_cast<float>(col), top}});
            col = end;
        }
    }
    return runs;
}

} // namespace bb
