/*
 * Carries the interface's drawing calls over to the render module. Boxes are rounded to whole
 * pixels before they are filled or given a sprite, while texts go to the fonts as they come. The
 * overlay drawer passes the current screen size to the interface before each draw, because the
 * canvases are laid out on it.
 */
#include "engine/ui/UiRenderGlue.h"

#include "engine/render/RenderModule.h"
#include "engine/render/Sprite.h"
#include "engine/ui/UiModule.h"

#include <cmath>

namespace bb {

namespace {
// Edges on whole pixels: the pieces of a nine-sliced picture share their edges exactly, so
// no seam of background shows between them.
SDL_FRect snapped(const UiBox& b) {
    // Rounds both edges, not the width: a piece at 0.4, 10.3 wide, ends at 11, where its neighbour
    // from 10.7 starts; a rounded width would end it at 10.
    const float x0 = std::round(b.x);
    const float y0 = std::round(b.y);
    return {x0, y0, std::round(b.x + b.w) - x0, std::round(b.y + b.h) - y0};
}
} // namespace

void RenderUiPainter::fillRect(const UiBox& box, const Color& color) {
    SDL_Renderer* r = render_.renderer();
    if (r == nullptr) {
        return;
    }
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, Color::byte(color.r), Color::byte(color.g), Color::byte(color.b),
                           Color::byte(color.a));
    const SDL_FRect rect = snapped(box);
    SDL_RenderFillRectF(r, &rect);
}

void RenderUiPainter::drawSprite(const Sprite& sprite, const UiSpritePart& part, const UiBox& dst,
                                 const Color& color) {
    const SDL_FRect rect = snapped(dst);
    if (rect.w <= 0 || rect.h <= 0) {
        return;
    }
    if (sprite.isPlaceholder()) {
        render_.drawSprite(sprite, rect, color);
        return;
    }
    const auto x0 = static_cast<int>(std::lround(part.x));
    const auto y0 = static_cast<int>(std::lround(part.y));
    const auto x1 = static_cast<int>(std::lround(part.x + part.w));
    const auto y1 = static_cast<int>(std::lround(part.y + part.h));
    // A sliver such as x 10.2, width 0.2 rounds to no source pixels and is skipped.
    if (x1 > x0 && y1 > y0) {
        render_.drawSpritePart(sprite, PixelRect{x0, y0, x1 - x0, y1 - y0}, rect, color);
    }
}

void RenderUiPainter::drawText(std::string_view text, Vec2 at, const TextStyle& style,
                               Vec2 anchor) {
    render_.fonts().draw(text, at, style, anchor);
}

int attachUiDrawing(UiModule& ui, RenderModule& render, int order) {
    ui.setScreenSize(render.screenSize());
    // Both modules are captured by reference, so the drawer must not run after either is
    // destroyed.
    return render.addOverlayDrawer(order, [&ui, &render](SDL_Renderer*) {
        ui.setScreenSize(render.screenSize());
        RenderUiPainter painter(render);
        ui.drawCanvases(painter);
    });
}

} // namespace bb
