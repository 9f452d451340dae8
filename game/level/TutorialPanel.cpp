/*
 * Fills a panel from its data when it is shown and keeps its control hint in step with the input
 * device. onEnable closes the other open panels, sets the picture and the message, then calls
 * showControl. update repeats that call, so the hint follows when the player changes from keys to
 * a gamepad or to touch. refreshText renews the message alone; the keycap picks up a new language
 * at the next update.
 */
#include "game/level/TutorialPanel.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/l10n/Localisation.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace bb {

void TutorialPanel::Close() {
    gameObject().setActive(false);
}

void TutorialPanel::refreshText() {
    Text* text = label.get();
    Localisation* store = Localisation::of(world());
    // A panel without a textKey keeps the text its label already has.
    if (text != nullptr && store != nullptr && !textKey.empty()) {
        text->setText(store->text(textKey));
    }
}

void TutorialPanel::onEnable() {
    // One lesson at a time: a new panel takes the place of one still open.
    for (TutorialPanel* other : world().findObjectsOfType<TutorialPanel>()) {
        if (other != this) {
            other->Close();
        }
    }
    if (Image* image = pictureImage.get(); image != nullptr && picture) {
        image->setSprite(picture);
    }
    refreshText();
    showControl();
}

void TutorialPanel::update() {
    showControl();
}

// Shows either the touch icon or the keycap, never both; each part is optional.
void TutorialPanel::showControl() {
    InputDevice device = InputDevice::None;
    // Without an Input module the device stays None, which is treated like a keyboard below.
    if (const Input* input = world().module<Input>()) {
        device = input->lastDevice();
    }
    const bool touch = device == InputDevice::Touch;
    if (Image* icon = touchIcon.get()) {
        icon->gameObject().setActive(touch);
        if (touch) {
            icon->setSprite(touchSprite);
        }
    }
    if (GameObject* cap = keyCap.get()) {
        cap->setActive(!touch);
    }
    if (Text* capText = keyCapLabel.get(); capText != nullptr && !touch) {
        // Before any input, and with a mouse, the player is at a desktop: show the keys.
        capText->setText(capName(device == InputDevice::Gamepad ? gamepadButtons : keyboardKeys));
    }
}

std::string TutorialPanel::capName(const std::string& control) {
    // Letters read the same everywhere; a named key ("Space") may have a text per language.
    Localisation* store = Localisation::of(world());
    // For "Space" the key is "Text_Key_Space"; without such a text the control's own name is
    // shown.
    const std::string key = "Text_Key_" + control;
    return store != nullptr && store->has(key) ? store->text(key) : control;
}

void TutorialPanel::describe(TypeBuilder<TutorialPanel>& t) {
    t.field("textKey", &TutorialPanel::textKey)
        .field("label", &TutorialPanel::label)
        .field("picture", &TutorialPanel::picture)
        .field("pictureImage", &TutorialPanel::pictureImage)
        .field("touchSprite", &TutorialPanel::touchSprite)
        .field("touchIcon", &TutorialPanel::touchIcon)
        .field("keyboardKeys", &TutorialPanel::keyboardKeys)
        .field("gamepadButtons", &TutorialPanel::gamepadButtons)
        .field("keyCap", &TutorialPanel::keyCap)
        .field("keyCapLabel", &TutorialPanel::keyCapLabel)
        .operation("Close", &TutorialPanel::Close);
}

} // namespace bb
