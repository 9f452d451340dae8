/*
 * Tests polygon outlines and splits them into convex pieces, mostly by the sign of orient. The
 * split turns the outline counter-clockwise, drops straight corners, then cuts a convex outline
 * into fans and clips any other ear by ear. Whether Box2D takes a piece is a separate test,
 * because it depends on the scale the caller applies later.
 */
#include "engine/physics/ShapeMath.h"

#include <algorithm>
#include <cmath>

namespace bb::shape {

namespace {
float cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}
// Positive when c lies left of the line from a to b, negative to the right, 0 on it. The size is
// twice the triangle's area: (0,0), (1,0), (0,1) gives 1.
float orient(Vec2 a, Vec2 b, Vec2 c) {
    return cross(b - a, c - a);
}
// Just a box test: p must already be known to lie on the line through a and b.
bool onSegment(Vec2 a, Vec2 b, Vec2 p) {
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}
// Needs a, b, c counter-clockwise. Points on an edge count as inside.
bool insideTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    return orient(a, b, p) >= 0 && orient(b, c, p) >= 0 && orient(c, a, p) >= 0;
}
// Drops corners that sit on the line through their neighbours: they add nothing and make
// slivers.
void dropStraightCorners(std::vector<Vec2>& ccw) {
    bool changed = true;
    // Erasing a corner gives its neighbours a new line to be judged by, and the loop steps past
    // the corner that slides into its place, so passes repeat until one removes nothing.
    while (changed && ccw.size() > 3) {
        changed = false;
        for (std::size_t i = 0; i < ccw.size() && ccw.size() > 3; ++i) {
            const Vec2 prev = ccw[(i + ccw.size() - 1) % ccw.size()];
            const Vec2 next = ccw[(i + 1) % ccw.size()];
            const float span = (next - prev).length();
            // orient is an area, so the tolerance grows with the span squared: a span of 10 allows
            // 1e-4, spans up to 1 allow 1e-6.
            if (std::abs(orient(prev, ccw[i], next)) <= 1e-6f * std::max(1.0f, span * span)) {
                ccw.erase(ccw.begin() + static_cast<std::ptrdiff_t>(i));
                changed = true;
            }
        }
    }
}
} // namespace

float doubleArea(const std::vector<Vec2>& points) {
    float sum = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        sum += cross(points[i], points[(i + 1) % points.size()]);
    }
    return sum;
}

bool segmentsMeet(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    const float d1 = orient(c, d, a);
    const float d2 = orient(c, d, b);
    const float d3 = orient(a, b, c);
    const float d4 = orient(a, b, d);
    // A true crossing has the ends of each segment strictly on opposite sides of the other. A zero
    // means a touch or a shared line, which the box tests below settle.
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) {
        return true;
    }
    return (d1 == 0 && onSegment(c, d, a)) || (d2 == 0 && onSegment(c, d, b)) ||
           (d3 == 0 && onSegment(a, b, c)) || (d4 == 0 && onSegment(a, b, d));
}

bool isSimple(const std::vector<Vec2>& points) {
    const std::size_t n = points.size();
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            // Neighbouring edges share a corner and would always meet. The second case is the
            // closing edge against the first; with four corners just pairs 0-2 and 1-3 are tested.
            const bool neighbours = j == i + 1 || (i == 0 && j == n - 1);
            if (neighbours) {
                continue;
            }
            if (segmentsMeet(points[i], points[(i + 1) % n], points[j], points[(j + 1) % n])) {
                return false;
            }
        }
    }
    return true;
}

// Looks at turns alone, so the outline must already be simple: a five-pointed star drawn in one
// stroke also turns left throughout. Straight corners pass.
bool isConvex(const std::vector<Vec2>& ccw) {
    const std::size_t n = ccw.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (orient(ccw[i], ccw[(i + 1) % n], ccw[(i + 2) % n]) < 0) {
            return false;
        }
    }
    return true;
}

// Convexity is not tested here; the caller must supply it. The area's sign is ignored, so corners
// mirrored into clockwise order pass.
bool acceptableConvex(const std::vector<Vec2>& corners) {
    if (corners.size() < 3 || corners.size() > static_cast<std::size_t>(maxPieceCorners)) {
        return false;
    }
    for (std::size_t i = 0; i < corners.size(); ++i) {
        for (std::size_t j = i + 1; j < corners.size(); ++j) {
            if ((corners[i] - corners[j]).length() < minSpacing) {
                return false;
            }
        }
    }
    // The engine's mass computation refuses slivers.
    return std::abs(doubleArea(corners)) > 1e-5f;
}

std::vector<std::vector<Vec2>> convexPieces(std::vector<Vec2> outline) {
    std::vector<std::vector<Vec2>> pieces;
    if (outline.size() < 3) {
        return pieces;
    }
    if (doubleArea(outline) < 0) {
        std::reverse(outline.begin(), outline.end());
    }
    dropStraightCorners(outline);
    if (isConvex(outline)) {
        // A fan of at most eight corners each; every fan of a convex outline is convex.
        const std::size_t n = outline.size();
        // Each fan starts on the last corner of the one before, so no gap is left. Ten corners
        // give 0,1..7 and then 0,7,8,9.
        for (std::size_t start = 1; start + 1 < n; start += maxPieceCorners - 2) {
            std::vector<Vec2> piece{outline[0]};
            for (std::size_t k = start; k < n && piece.size() < maxPieceCorners; ++k) {
                piece.push_back(outline[k]);
            }
            pieces.push_back(std::move(piece));
        }
        return pieces;
    }
    // Ear clipping into triangles.
    std::vector<Vec2> rest = outline;
    while (rest.size() > 3) {
        bool clipped = false;
        const std::size_t n = rest.size();
        for (std::size_t i = 0; i < n; ++i) {
            const Vec2 a = rest[(i + n - 1) % n];
            const Vec2 b = rest[i];
            const Vec2 c = rest[(i + 1) % n];
            // A reflex or straight corner cannot be an ear.
            if (orient(a, b, c) <= 0) {
                continue;
            }
            bool empty = true;
            for (std::size_t k = 0; k < n && empty; ++k) {
                const Vec2 p = rest[k];
                if (p == a || p == b || p == c) {
                    continue;
                }
                empty = !insideTriangle(p, a, b, c);
            }
            if (empty) {
                pieces.push_back({a, b, c});
                // The erase shifts the indices and makes n stale, so the search starts over.
                rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(i));
                clipped = true;
                break;
            }
        }
        // Triangles already cut are dropped as well: the caller gets the whole outline or nothing.
        if (!clipped) {
            return {}; // rounding left no ear: the outline is not usable
        }
    }
    pieces.push_back(rest);
    return pieces;
}

} // namespace bb::shape
