#include "engine/ui/Text.h"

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

Vec2 Text::alignmentPoint(TextAlignment alignment) {
    const int i = static_cast<int>(alignment);
    return {static_cast<float>(i % 3) * 0.5f, static_cast<float>(i / 3) * 0.5f};
}

void Text::describe(TypeBuilder<Text>& t) {
    t.field("text", &Text::text_)
        .field("fontSize", &Text::fontSize_)
        .field("alignment", &Text::alignment_)
        .field("bold", &Text::bold_)
        .field("wrap", &Text::wrap_);
}

} // namespace bb
