#pragma once

#include "engine/ui/UiPainter.h"

namespace bb {

class RenderModule;
class UiModule;

/// Draws the interface with the render module: sprites and sprite parts, filled
/// rectangles and texts through its fonts.
class RenderUiPainter : public UiPainter {
  public:
    explicit RenderUiPainter(RenderModule& render) : render_(render) {}
    void fillRect(const UiBox& box, const Color& color) override;
    void drawSprite(const Sprite& sprite, const UiSpritePart& part, const UiBox& dst,
                    const Color& color) override;
    void drawText(std::string_view text, Vec2 at, const TextStyle& style, Vec2 anchor) override;

  private:
    RenderModule& render_;
};

/// Draws the interface after the world, as an overlay of the render module, keeping the
/// interface's screen size equal to the renderer's. Returns the drawer's id.
int attachUiDrawing(UiModule& ui, RenderModule& render, int order = 100);

} // namespace bb
