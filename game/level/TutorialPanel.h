#pragma once

#include "engine/core/Registry.h"
#include "engine/l10n/LocalisedLabel.h"

#include <string>

namespace bb {

class Image;
class Sprite;
class Text;

/// A tutorial's panel: its message in the current language and a picture of the control to
/// use on the device the player plays with now — the on-screen button for touch, the keys on
/// a keyboard (or with a mouse), the buttons on a gamepad. Shown by a Tutorial_Activation,
/// closed by its own button (operation "Close") or by the next panel shown.
class TutorialPanel : public LocalisedLabel {
  public:
    /// Key of the message in the texts.
    std::string textKey;
    Ref<Text> label;
    /// The action's picture, shown in `pictureImage`.
    Asset<Sprite> picture;
    Ref<Image> pictureImage;
    /// The touch control's picture, shown in `touchIcon`.
    Asset<Sprite> touchSprite;
    Ref<Image> touchIcon;
    /// What the keycap (`keyCap`, labelled by `keyCapLabel`) reads on a keyboard and on a
    /// gamepad, e.g. "A / D" and "Stick"; the texts' "Text_Key_" + this, when there is one.
    std::string keyboardKeys;
    std::string gamepadButtons;
    Ref<GameObject> keyCap;
    Ref<Text> keyCapLabel;

    void Close();
    void refreshText() override;
    void onEnable() override;
    void update() override;
    static void describe(TypeBuilder<TutorialPanel>& t);

  private:
    void showControl();
    std::string capName(const std::string& control);
};

} // namespace bb
