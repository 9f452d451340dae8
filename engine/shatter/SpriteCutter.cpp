#include "engine/shatter/SpriteCutter.h"

#include "engine/core/Random.h"
#include "engine/physics/ShapeMath.h"

#include <algorithm>
#include <cmath>

namespace bb::cutter {

namespace {

float cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

// A child smaller than this share of its parent is a sliver; the cut is drawn again.
constexpr float smallestShare = 0.2f;
// How far from the centre a cut may pass, as a share of the piece's extent across the cut.
constexpr float offCentre = 0.15f;
// How far a cut may lean from square across the longer side, in degrees.
constexpr float lean = 35.0f;
constexpr int attemptsPerPiece = 8;

bool goodPiece(const Piece& p, float parentArea) {
    return shape::acceptableConvex(p) && shape::isConvex(p) &&
           area(p) >= parentArea * smallestShare;
}

} // namespace

float area(const Piece& corners) {
    return std::abs(shape::doubleArea(corners)) * 0.5f;
}

Vec2 centroid(const Piece& corners) {
    double a = 0, cx = 0, cy = 0;
    const std::size_t n = corners.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 p = corners[i];
        const Vec2 q = corners[(i + 1) % n];
        const double w = static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
        a += w;
        cx += (p.x + q.x) * w;
        cy += (p.y + q.y) * w;
    }
    if (std::abs(a) < 1e-12) {
        Vec2 sum{};
        for (Vec2 p : corners) {
            sum = sum + p;
        }
        return n == 0 ? sum : sum * (1.0f / static_cast<float>(n));
    }
    return {static_cast<float>(cx / (3 * a)), static_cast<float>(cy / (3 * a))};
}

void splitConvex(const Piece& piece, Vec2 point, Vec2 direction, Piece& left, Piece& right) {
    left.clear();
    right.clear();
    const float length = direction.length();
    if (length <= 0 || piece.size() < 3) {
        return;
    }
    const Vec2 d = direction * (1 / length);
    const std::size_t n = piece.size();
    std::vector<float> side(n);
    for (std::size_t i = 0; i < n; ++i) {
        const float s = cross(d, piece[i] - point);
        side[i] = std::abs(s) < shape::minSpacing ? 0 : s;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        const Vec2 a = piece[i];
        const Vec2 b = piece[j];
        if (side[i] >= 0) {
            left.push_back(a);
        }
        if (side[i] <= 0) {
            right.push_back(a);
        }
        if ((side[i] > 0 && side[j] < 0) || (side[i] < 0 && side[j] > 0)) {
            // Both ends are at least the spacing off the line, so the crossing is too.
            const float t = side[i] / (side[i] - side[j]);
            const Vec2 q = a + (b - a) * t;
            left.push_back(q);
            right.push_back(q);
        }
    }
    if (left.size() < 3 || right.size() < 3) {
        left.clear();
        right.clear();
    }
}

std::vector<Piece> cutRectangle(Vec2 low, Vec2 high, int pieces, Random& random) {
    std::vector<Piece> out{{low, {high.x, low.y}, high, {low.x, high.y}}};
    std::vector<bool> spent{false}; // no cut of it worked
    if (!shape::acceptableConvex(out[0])) {
        return {};
    }
    while (static_cast<int>(out.size()) < pieces) {
        std::size_t biggest = out.size();
        float biggestArea = 0;
        for (std::size_t i = 0; i < out.size(); ++i) {
            if (!spent[i] && area(out[i]) > biggestArea) {
                biggest = i;
                biggestArea = area(out[i]);
            }
        }
        if (biggest == out.size()) {
            break;
        }
        const Piece piece = out[biggest]; // a copy: the list grows below
        Vec2 lo = piece[0];
        Vec2 hi = piece[0];
        for (Vec2 p : piece) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
        const bool wide = hi.x - lo.x >= hi.y - lo.y;
        const Vec2 centre = centroid(piece);
        bool done = false;
        for (int attempt = 0; attempt < attemptsPerPiece && !done; ++attempt) {
            // Across the longer side: a wide piece is cut by a roughly upright line.
            const float degrees = (wide ? 90.0f : 0.0f) + random.range(-lean, lean);
            const Vec2 dir{std::cos(degrees * degreesToRadians),
                           std::sin(degrees * degreesToRadians)};
            const Vec2 normal{-dir.y, dir.x};
            const float across =
                std::abs(normal.x) * (hi.x - lo.x) + std::abs(normal.y) * (hi.y - lo.y);
            const Vec2 at = centre + normal * (random.range(-offCentre, offCentre) * across);
            Piece a, b;
            splitConvex(piece, at, dir, a, b);
            if (a.empty() || !goodPiece(a, biggestArea) || !goodPiece(b, biggestArea)) {
                continue;
            }
            out[biggest] = std::move(a);
            out.push_back(std::move(b));
            spent.push_back(false);
            done = true;
        }
        if (!done) {
            spent[biggest] = true;
        }
    }
    return out;
}

} // namespace bb::cutter
