/*
 * Gates press() on isInteractable() before the listeners run, handing them a label that names the
 * button's object.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"

namespace bb {

bool Button::press() {
    if (!isInteractable()) {
        return false;
    }
    onClick.invoke("button '" + gameObject().name() + "'");
    return true;
}

void Button::describe(TypeBuilder<Button>& t) {
    t.field("onClick", &Button::onClick);
}

} // namespace bb
