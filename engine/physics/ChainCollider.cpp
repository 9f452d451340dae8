#include "engine/physics/ChainCollider.h"

#include "engine/physics/ShapeMath.h"

#include <algorithm>

namespace bb {

bool ChainCollider::setPoints(std::vector<Vec2> points) {
    if (std::string problem = chainProblem(points); !problem.empty()) {
        warnOnce("points", problem + "; points unchanged");
        return false;
    }
    points_.points = std::move(points);
    shapeChanged();
    return true;
}

void ChainCollider::makeShapes(const ShapeMap& map, const ShapeSink& add) {
    std::vector<b2Vec2> v;
    v.reserve(points_.points.size());
    for (Vec2 p : points_.points) {
        const Vec2 q = map.apply(p + offset());
        // Neighbours that a small scale brings together would be one point to Box2D.
        if (!v.empty() && (Vec2{q.x - v.back().x, q.y - v.back().y}).length() < shape::minSpacing) {
            continue;
        }
        v.emplace_back(q.x, q.y);
    }
    if (map.mirrored()) {
        std::reverse(v.begin(), v.end()); // the solid side mirrors with the shape
    }
    while (loop_ && v.size() > 1 && b2Distance(v.front(), v.back()) < shape::minSpacing) {
        v.pop_back(); // a closing point that repeats the first
    }
    const std::size_t needed = loop_ ? 3 : 2;
    if (v.size() < needed) {
        warnOnce("points", loop_ ? "a loop needs 3 separate points at the object's scale"
                                 : "a chain needs 2 separate points at the object's scale");
        return;
    }
    b2ChainShape chain;
    if (loop_) {
        chain.CreateLoop(v.data(), static_cast<int32>(v.size()));
    } else {
        // Ghost vertices straight on past the ends.
        const b2Vec2 before = v[0] + (v[0] - v[1]);
        const b2Vec2 after = v.back() + (v.back() - v[v.size() - 2]);
        chain.CreateChain(v.data(), static_cast<int32>(v.size()), before, after);
    }
    add(chain);
}

void ChainCollider::describe(TypeBuilder<ChainCollider>& t) {
    t.field("points", &ChainCollider::points_).field("loop", &ChainCollider::loop_);
}

} // namespace bb
