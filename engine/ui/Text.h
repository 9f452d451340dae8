#pragma once

#include "engine/render/Fonts.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiFields.h"
#include "engine/ui/UiTypes.h"

#include <string>

namespace bb {

/// Where a text sits in its rectangle. Data names: "topLeft", "top", "topRight", "left",
/// "center", "right", "bottomLeft", "bottom", "bottomRight".
enum class TextAlignment {
    TopLeft,
    Top,
    TopRight,
    Left,
    Center,
    Right,
    BottomLeft,
    Bottom,
    BottomRight
};

template <> struct FieldCodec<TextAlignment> {
    static void read(const Json& v, TextAlignment& out, LoadContext&);
};

/// A text label drawn in its object's rectangle through the engine's fonts. The font size
/// is in reference pixels and scales with the canvas. Lines wrap at the rectangle's width
/// unless `wrap` is false. Texts do not take pointers unless raycastTarget is set, so a
/// label over a button never hides it. Localised labels set their text through setText
/// whenever the language changes.
class Text : public Graphic {
  public:
    Text() : Graphic(false) {}

    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }
    int fontSize() const { return fontSize_.value; }
    TextAlignment alignment() const { return alignment_; }
    bool bold() const { return bold_; }
    bool wrap() const { return wrap_; }

    /// The alignment as fractions of the rectangle: (0, 0) top left, (1, 1) bottom right.
    static Vec2 alignmentPoint(TextAlignment alignment);
    /// How the text is drawn into `box` (screen pixels) at `pixelScale` screen pixels per
    /// reference pixel; the colour is left to the caller.
    TextStyle styleIn(const UiBox& box, Vec2 pixelScale) const;

    static void describe(TypeBuilder<Text>& t);

  private:
    std::string text_;
    UiPositive fontSize_{32};
    TextAlignment alignment_ = TextAlignment::Center;
    bool bold_ = false;
    bool wrap_ = true;
};

} // namespace bb
