/*
 * Reads alignment names from data and works out how a label is drawn. UiModule::drawNode takes the
 * anchor fractions from alignmentPoint and the size, wrapping and side from styleIn, then adds the
 * colour itself.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace bb {

void FieldCodec<TextAlignment>::read(const Json& v, TextAlignment& out, LoadContext&) {
    using A = TextAlignment;
    readUiChoice(v, out,
                 {{"topLeft", A::TopLeft},
                  {"top", A::Top},
                  {"topRight", A::TopRight},
                  {"left", A::Left},
                  {"center", A::Center},
                  {"right", A::Right},
                  {"bottomLeft", A::BottomLeft},
                  {"bottom", A::Bottom},
                  {"bottomRight", A::BottomRight}});
}

// Relies on the enumerators being listed row by row, three to a row: BottomLeft is 6, so 6 % 3 = 0
// and 6 / 3 = 2 give (0, 1).
Vec2 Text::alignmentPoint(TextAlignment alignment) {
    const int i = static_cast<int>(alignment);
    return {static_cast<float>(i % 3) * 0.5f, static_cast<float>(i / 3) * 0.5f};
}

TextStyle Text::styleIn(const UiBox& box, Vec2 pixelScale) const {
    const Vec2 a = alignmentPoint(alignment_);
    TextStyle style;
    style.size = std::max(1, static_cast<int>(std::lround(fontSize() * pixelScale.y)));
    style.bold = bold_;
    // A width of 0 stands for no wrapping, so a wrapped text in a very narrow box gets at least 1.
    style.wrapWidth = wrap_ ? std::max(1, static_cast<int>(box.w)) : 0;
    style.align = a.x == 0 ? TextAlign::Left : a.x == 1 ? TextAlign::Right : TextAlign::Center;
    return style;
}

void Text::describe(TypeBuilder<Text>& t) {
    t.field("text", &Text::text_)
        .field("fontSize", &Text::fontSize_)
        .field("alignment", &Text::alignment_)
        .field("bold", &Text::bold_)
        .field("wrap", &Text::wrap_);
}

} // namespace bb
