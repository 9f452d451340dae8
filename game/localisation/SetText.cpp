/*
 * Looks up the object's name as a text key and writes the result to its Text. The component is
 * found in onStart, so an onEnable before that does nothing and onStart makes the first refresh.
 */
#include "game/localisation/SetText.h"

#include "engine/core/World.h"
#include "engine/l10n/Localisation.h"
#include "engine/ui/Text.h"

namespace bb {

void SetText::onStart() {
    myText = gameObject().getComponent<Text>();
    Refresh();
}

void SetText::onEnable() {
    if (myText) {
        Refresh();
    }
}

void SetText::Refresh() {
    Text* text = myText.get();
    Localisation* store = Localisation::of(world());
    if (text != nullptr && store != nullptr) {
        text->setText(store->text(gameObject().name()));
    }
}

void SetText::describe(TypeBuilder<SetText>& t) {
    t.operation("Refresh", &SetText::Refresh);
}

} // namespace bb
