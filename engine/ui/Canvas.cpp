/*
 * Turns a screen size into a scale factor, and that factor into the reference-unit space a canvas
 * is laid out in.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/GameObject.h"

#include <algorithm>
#include <cmath>

namespace bb {

namespace {
// Shared by the constructors, so a canvas made later gets a higher number.
std::uint64_t nextSequence = 1;
} // namespace

Canvas::Canvas() : sequence_(nextSequence++) {}

void Canvas::setMatchWidthOrHeight(float match) {
    match_.value = std::clamp(match, 0.0f, 1.0f);
}

float Canvas::scaleFactor(Vec2 screenSize) const {
    // The logarithms below and the division in rootSpace() need a positive size and scale.
    if (screenSize.x <= 0 || screenSize.y <= 0) {
        return 1;
    }
    const float byWidth = std::log(screenSize.x / referenceSize.x);
    const float byHeight = std::log(screenSize.y / referenceSize.y);
    // Blending logarithms gives a geometric mean: 960 x 1080 with match 0.5 has ratios 0.5 and 1,
    // and scales by about 0.71, not 0.75.
    const float scale = std::exp(byWidth + (byHeight - byWidth) * match_.value);
    if (minimumWidth_.value > 0) {
        return std::min(scale, screenSize.x / minimumWidth_.value);
    }
    return scale;
}

UiSpace Canvas::rootSpace(Vec2 screenSize) const {
    const float s = scaleFactor(screenSize);
    UiSpace space;
    space.min = {0, 0};
    space.max = {screenSize.x / s, screenSize.y / s};
    // Reference units are y up from the bottom; the screen is y down from the top.
    space.scale = {s, -s};
    space.offset = {0, screenSize.y};
    return space;
}

void Canvas::describe(TypeBuilder<Canvas>& t) {
    t.field("sortOrder", &Canvas::sortOrder_)
        .field("matchWidthOrHeight", &Canvas::match_)
        .field("minimumWidth", &Canvas::minimumWidth_);
}

} // namespace bb
