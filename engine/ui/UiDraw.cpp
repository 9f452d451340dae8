/*
 * Paints the laid out interface. drawCanvases brings the layout and widget states up to date, then
 * passes the nodes to drawNode in list order, so later nodes cover earlier ones. drawNode picks
 * the drawing by the kind of graphic; for a picture, uiFitAspect may narrow the box and
 * uiSpritePieces cuts the sprite into source and target rectangles.
 */
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiModule.h"
#include "engine/ui/UiPainter.h"

#include <algorithm>
#include <cmath>

namespace bb {

// Without a border the sprite is one piece; with one it is up to nine, where corners keep their
// scaled size and the rest stretches. An empty target, source or fill gives no pieces.
std::vector<UiSpritePiece> uiSpritePieces(float width, float height,
                                          const std::optional<std::array<int, 4>>& border,
                                          const UiBox& dst, Vec2 pixelScale, float fill) {
    std::vector<UiSpritePiece> pieces;
    if (dst.w <= 0 || dst.h <= 0 || width <= 0 || height <= 0 || fill <= 0) {
        return pieces;
    }
    if (!border) {
        pieces.push_back({{0, 0, width, height}, dst});
    } else {
        const auto [l, t, r, b] = *border;
        float left = static_cast<float>(l) * pixelScale.x;
        float right = static_cast<float>(r) * pixelScale.x;
        float top = static_cast<float>(t) * pixelScale.y;
        float bottom = static_cast<float>(b) * pixelScale.y;
        // Too small for the corners: they shrink together rather than overlap. Borders that
        // leave no middle to stretch share the whole side instead.
        if (left + right > dst.w || static_cast<float>(l + r) >= width) {
            // With borders of 10 at scale 1 and a target 15 wide, k = 15 / 20 = 0.75: both sides
            // become 7.5 wide and the middle column vanishes.
            const float k = dst.w / (left + right);
            left *= k;
            right *= k;
        }
        if (top + bottom > dst.h || static_cast<float>(t + b) >= height) {
            const float k = dst.h / (top + bottom);
            top *= k;
            bottom *= k;
        }
        const float sx[4] = {0, static_cast<float>(l), width - static_cast<float>(r), width};
        const float sy[4] = {0, static_cast<float>(t), height - static_cast<float>(b), height};
        // The cut lines in the target, matching sx in the source. Borders of 10 on a target 100
        // wide at x 0 give 0, 10, 90, 100.
        const float dx[4] = {dst.x, dst.x + left, dst.x + dst.w - right, dst.x + dst.w};
        const float dy[4] = {dst.y, dst.y + top, dst.y + dst.h - bottom, dst.y + dst.h};
        for (int j = 0; j < 3; ++j) {
            for (int i = 0; i < 3; ++i) {
                const UiSpritePart part{sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]};
                const UiBox box{dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]};
                // Cells without area are dropped, such as the side column of a zero border or a
                // middle squeezed to nothing.
                if (part.w > 0 && part.h > 0 && box.w > 0 && box.h > 0) {
                    pieces.push_back({part, box});
                }
            }
        }
    }
    if (fill < 1) {
        // Reveal from the left: cut every piece at the fill line, its source in proportion.
        const float limit = dst.x + dst.w * fill;
        std::vector<UiSpritePiece> kept;
        for (UiSpritePiece p : pieces) {
            if (p.dst.x >= limit) {
                continue;
            }
            if (p.dst.x + p.dst.w > limit) {
                // A piece from 10 to 90 with the limit at 50 keeps 40 of its 80 pixels, so k = 0.5
                // halves its source width too. Without that the picture would be squeezed instead
                // of uncovered.
                const float k = (limit - p.dst.x) / p.dst.w;
                p.dst.w = limit - p.dst.x;
                p.part.w *= k;
            }
            kept.push_back(p);
        }
        pieces = std::move(kept);
    }
    return pieces;
}

// Returns the largest box of the given width to height ratio centred in `box`: 200 x 100 with
// aspect 1 becomes 100 x 100, moved right by 50. A ratio or box without a positive size returns
// the box unchanged.
UiBox uiFitAspect(const UiBox& box, float aspect) {
    if (aspect <= 0 || box.w <= 0 || box.h <= 0) {
        return box;
    }
    if (box.w / box.h > aspect) {
        const float w = box.h * aspect;
        return {box.x + (box.w - w) * 0.5f, box.y, w, box.h};
    }
    const float h = box.w / aspect;
    return {box.x, box.y + (box.h - h) * 0.5f, box.w, h};
}

void UiModule::drawNode(UiPainter& painter, const UiNode& node) {
    Graphic* graphic = node.graphic;
    if (graphic == nullptr || node.box.w <= 0 || node.box.h <= 0) {
        return;
    }
    Color color = graphic->drawnColor();
    // The node's alpha already holds the product of the canvas groups above it.
    color.a *= node.alpha;
    if (color.a <= 0) {
        return;
    }
    if (const auto* image = dynamic_cast<const Image*>(graphic)) {
        const Asset<Sprite>& sprite = image->drawnSprite();
        const float fill = image->fillAmount();
        // A picture without a sprite is a plain coloured rectangle, with the fill shortening its
        // width.
        if (!sprite) {
            const UiBox box{node.box.x, node.box.y, node.box.w * fill, node.box.h};
            if (box.w > 0) {
                painter.fillRect(box, color);
            }
            return;
        }
        // A placeholder covers the whole box; slicing, aspect and fill are not applied to it.
        if (sprite->isPlaceholder()) {
            painter.drawSprite(*sprite, {}, node.box, color);
            return;
        }
        const SpriteRegion& region = sprite->region();
        const auto w = static_cast<float>(region.width);
        const auto h = static_cast<float>(region.height);
        // Slicing needs both the image's setting and a border on the sprite. When it applies, the
        // aspect setting is ignored, as the stretched middle adapts to the box.
        const bool slice = image->sliced() && region.border.has_value();
        const UiBox dst =
            !slice && image->preserveAspect() ? uiFitAspect(node.box, w / h) : node.box;
        for (const UiSpritePiece& p : uiSpritePieces(w, h, slice ? region.border : std::nullopt,
                                                     dst, node.pixelScale, fill)) {
            painter.drawSprite(*sprite, p.part, p.dst, color);
        }
        return;
    }
    if (const auto* text = dynamic_cast<const Text*>(graphic)) {
        if (text->text().empty()) {
            return;
        }
        // The same fractions choose the point in the box and are handed to the painter with it.
        // Center in a 200 x 50 box at (0, 0) gives the point (100, 25).
        const Vec2 a = Text::alignmentPoint(text->alignment());
        TextStyle style = text->styleIn(node.box, node.pixelScale);
        style.color = color;
        painter.drawText(text->text(),
                         {node.box.x + a.x * node.box.w, node.box.y + a.y * node.box.h}, style, a);
    }
}

void UiModule::drawCanvases(UiPainter& painter) {
    // Laid out afresh, so that changes made since the input was dispatched are drawn. States
    // follow, because showStates hands each widget's graphic to applyState before drawNode asks
    // for its colour.
    refreshLayout();
    showStates();
    for (const UiNode& node : nodes_) {
        drawNode(painter, node);
    }
}

} // namespace bb
