/*
 * Adds the interface's component types to the global registry under the names given here, once per
 * program run. A new component type of the interface needs its own line in the list.
 */
#include "engine/ui/UiComponents.h"

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/SaveNotice.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"

namespace bb {

void registerUiComponents() {
    // The initialiser of a local static runs on the first call only, so later calls add nothing
    // twice.
    static const bool once = [] {
        Registry& r = Registry::global();
        r.add<Canvas>("Canvas");
        r.add<UiRect>("UiRect");
        r.add<CanvasGroup>("CanvasGroup");
        r.add<Graphic>("Graphic");
        r.add<Image, Graphic>("Image");
        r.add<Text, Graphic>("Text");
        r.add<Selectable>("Selectable");
        r.add<Button, Selectable>("Button");
        r.add<Slider, Selectable>("Slider");
        r.add<EventSystem>("EventSystem");
        r.add<SaveNotice>("SaveNotice");
        return true;
    }();
    (void)once;
}

} // namespace bb
