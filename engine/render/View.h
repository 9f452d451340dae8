#pragma once

#include "engine/core/Math.h"

namespace bb {

/// An axis-aligned box in world units.
struct Rect {
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    /// True when the two share some area (boxes that only touch at an edge draw nothing).
    bool overlaps(const Rect& o) const {
        return minX < o.maxX && o.minX < maxX && minY < o.maxY && o.minY < maxY;
    }
};

/// What an orthographic camera shows on a screen. The visible height is always
/// 2 x halfHeight units ("fill height"); the width follows the screen's shape, so a wider
/// screen shows more of the level at the sides and a narrower one less. No bars.
struct View {
    Vec2 center{};
    float halfHeight = 5.5f;
    float screenWidth = 1920;
    float screenHeight = 1080;

    float pixelsPerUnit() const { return screenHeight / (2 * halfHeight); }
    float halfWidth() const { return halfHeight * screenWidth / screenHeight; }
    Rect visible() const {
        const float hw = halfWidth();
        return {center.x - hw, center.y - halfHeight, center.x + hw, center.y + halfHeight};
    }
    /// Screen pixels: origin top-left, y down.
    Vec2 worldToScreen(Vec2 world) const {
        const float k = pixelsPerUnit();
        return {(world.x - center.x) * k + screenWidth * 0.5f,
                screenHeight * 0.5f - (world.y - center.y) * k};
    }
    Vec2 screenToWorld(Vec2 screen) const {
        const float k = pixelsPerUnit();
        return {center.x + (screen.x - screenWidth * 0.5f) / k,
                center.y + (screenHeight * 0.5f - screen.y) / k};
    }
};

} // namespace bb
