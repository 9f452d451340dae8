/*
 * Works out how large a sprite is in the world and the box that encloses it. bounds takes its size
 * from drawnSize, places it around the pivot, then goes one of three ways: a strip of limited
 * span, an endless strip, or a single picture turned by its rotation.
 */
#include "engine/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace bb {

// The scale's sign is dropped here; bounds turns it into mirroring. A tiled size replaces the
// scaled one axis by axis, and is not itself scaled.
Vec2 SpriteRenderer::drawnSize(Vec2 scale) const {
    const Vec2 own = sprite_ ? sprite_->size() : Vec2{};
    Vec2 s{own.x * std::abs(scale.x), own.y * std::abs(scale.y)};
    if (tiled_) {
        if (size_.x > 0) {
            s.x = size_.x;
        }
        if (size_.y > 0) {
            s.y = size_.y;
        }
    }
    return s;
}

Rect SpriteRenderer::bounds(Vec2 position, Vec2 scale, float rotationDegrees) const {
    if (!sprite_) {
        return {};
    }
    const SpriteRegion& r = sprite_->region();
    const Vec2 size = drawnSize(scale);
    // Pivot as a fraction of the picture, y measured downwards from the top.
    const float fx = r.pivot.x / static_cast<float>(r.width);
    const float fy = r.pivot.y / static_cast<float>(r.height);
    // Two flips cancel out: flipX with a negative x scale draws the picture unmirrored.
    const bool mirrorX = flipX_ != (scale.x < 0);
    const bool mirrorY = flipY_ != (scale.y < 0);
    // Offsets from the pivot, with y upwards. A picture 2 units wide with fx 0.25 starts at -0.5,
    // or at -1.5 when mirrored.
    const float left = -(mirrorX ? 1 - fx : fx) * size.x;
    const float top = (mirrorY ? 1 - fy : fy) * size.y;
    if (tiled_ && span_ > 0) {
        // The span stands in for the picture's width: with fx 0.5, a span of 10 reaches 5 units to
        // each side.
        const float stripLeft = position.x - (mirrorX ? 1 - fx : fx) * span_;
        return {stripLeft, position.y + top - size.y, stripLeft + span_, position.y + top};
    }
    if (tiled_) {
        constexpr float inf = std::numeric_limits<float>::infinity();
        return {-inf, position.y + top - size.y, inf, position.y + top};
    }
    const Vec2 corners[4] = {
        {left, top}, {left + size.x, top}, {left, top - size.y}, {left + size.x, top - size.y}};
    const float rad = rotationDegrees * degreesToRadians;
    const float cs = std::cos(rad);
    const float sn = std::sin(rad);
    // Starts inside out, so the first corner replaces all four limits.
    Rect box{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
             std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
    for (const Vec2& c : corners) {
        const float x = position.x + c.x * cs - c.y * sn;
        const float y = position.y + c.x * sn + c.y * cs;
        box.minX = std::min(box.minX, x);
        box.maxX = std::max(box.maxX, x);
        box.minY = std::min(box.minY, y);
        box.maxY = std::max(box.maxY, y);
    }
    return box;
}

void SpriteRenderer::describe(TypeBuilder<SpriteRenderer>& t) {
    // shownBy_ is the one per-object field not listed: it is a raw pointer, meaningful only in the
    // running process.
    t.field("sprite", &SpriteRenderer::sprite_)
        .field("color", &SpriteRenderer::color_)
        .field("sortingLayer", &SpriteRenderer::layer_)
        .field("order", &SpriteRenderer::order_)
        .field("flipX", &SpriteRenderer::flipX_)
        .field("flipY", &SpriteRenderer::flipY_)
        .field("tiled", &SpriteRenderer::tiled_)
        .field("size", &SpriteRenderer::size_)
        .field("span", &SpriteRenderer::span_);
}

} // namespace bb
