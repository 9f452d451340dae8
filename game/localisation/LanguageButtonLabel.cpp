/*
 * Writes a code to the button's text; a button without a text component is left as it is.
 */
#include "game/localisation/LanguageButtonLabel.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

#include <string>

namespace bb {

void showLanguageCode(GameObject& button, std::string_view code) {
    if (Text* label = button.getComponentInChildren<Text>()) {
        label->setText(std::string(code));
    }
}

} // namespace bb
