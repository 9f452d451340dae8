/*
 * Registers how animation keys read and write the colour of graphics and the alpha of canvas
 * groups, as one getter and one setter for each type.
 */
#include "engine/ui/UiAnimationGlue.h"

#include "engine/animation/AnimatedColor.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace bb {

void addUiColorTypes() {
    addAnimatedColorType<Graphic>(
        [](const Graphic& g) {
            const Color c = g.color();
            return KeyValue{c.r, c.g, c.b, c.a};
        },
        [](Graphic& g, const KeyValue& v) {
            g.setColor({v[0], v[1], v[2], v[3]});
        });
    addAnimatedColorType<CanvasGroup>(
        [](const CanvasGroup& group) {
            return KeyValue{1, 1, 1, group.alpha()};
        },
        [](CanvasGroup& group, const KeyValue& v) { group.setAlpha(v[3]); });
}

} // namespace bb
