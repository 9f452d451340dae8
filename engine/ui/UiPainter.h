#pragma once

#include "engine/render/Color.h"
#include "engine/render/Fonts.h"
#include "engine/ui/UiTypes.h"

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace bb {

class Sprite;
struct SpriteRegion;

/// A part of a sprite in its own pixels, from its top-left corner.
struct UiSpritePart {
    float x = 0, y = 0, w = 0, h = 0;
    constexpr bool operator==(const UiSpritePart&) const = default;
};

/// One piece of a picture to draw: a part of the sprite into a screen rectangle.
struct UiSpritePiece {
    UiSpritePart part;
    UiBox dst;
};

/// What the interface draws with, in screen pixels. The engine's renderer implements it
/// (UiRenderGlue); tests record the calls.
class UiPainter {
  public:
    virtual ~UiPainter() = default;
    virtual void fillRect(const UiBox& box, const Color& color) = 0;
    /// A part of a sprite stretched into `dst`; a placeholder sprite draws itself whole.
    virtual void drawSprite(const Sprite& sprite, const UiSpritePart& part, const UiBox& dst,
                            const Color& color) = 0;
    /// A text with the point `anchor` of its box (0,0 top left .. 1,1 bottom right) at `at`.
    virtual void drawText(std::string_view text, Vec2 at, const TextStyle& style, Vec2 anchor) = 0;
};

/// The pieces of a picture of `width` x `height` sprite pixels drawn into `dst`: nine when
/// `border` ([left, top, right, bottom] sprite pixels) is given, one otherwise. Borders are
/// scaled by `pixelScale` (screen pixels per sprite pixel) and shrink together when the
/// rectangle is smaller than they are. `fill` below 1 keeps only the left part of `dst`.
std::vector<UiSpritePiece> uiSpritePieces(float width, float height,
                                          const std::optional<std::array<int, 4>>& border,
                                          const UiBox& dst, Vec2 pixelScale, float fill = 1);

/// The largest rectangle of the given width / height ratio centred inside `box`.
UiBox uiFitAspect(const UiBox& box, float aspect);

} // namespace bb
