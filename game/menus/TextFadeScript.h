#pragma once

#include "engine/core/Registry.h"
#include "engine/render/Color.h"

namespace bb {

class Text;

/// Blends a text's colour from `colorEnd` to `colorStart` once, as the text first shows: by
/// one hundredth of the way per sixtieth of a second of game time (100 frames at 60 frames a
/// second, the same time at any frame rate, standing still while the game is paused). A text
/// that already shows `colorEnd` is left as it is.
class TextFadeScript : public Component {
  public:
    /// Blend factor lost per second of game time.
    static constexpr float blendPerSecond = 0.6f;

    Ref<Text> text;
    /// The colour at blend factor 0, where the fade ends.
    Color colorStart;
    /// The colour at blend factor 1, where it begins.
    Color colorEnd;

    /// A missing `text` is said in the log; nothing fades then.
    void onStart() override;
    void update() override;

    static void describe(TypeBuilder<TextFadeScript>& t);

  private:
    bool isChangingColor = true;
    float lerp = 1.0f;
};

} // namespace bb
