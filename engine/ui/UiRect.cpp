/*
 * Turns anchored rectangles into screen boxes. Each placement takes the parent's space, an extent
 * in canvas units plus a map to screen pixels, and returns a new one for the object, so positions
 * and scales build up from the canvas downwards. A query for one object climbs to its canvas
 * first, then repeats those placements on the way back down.
 */
#include "engine/ui/UiRect.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiModule.h"

#include <algorithm>

namespace bb {

UiSpace UiRect::place(const UiSpace& parent) const {
    const Vec2 span = parent.size();
    const Vec2 aMin{parent.min.x + anchorMin.x * span.x, parent.min.y + anchorMin.y * span.y};
    const Vec2 aMax{parent.min.x + anchorMax.x * span.x, parent.min.y + anchorMax.y * span.y};
    const Vec2 size = aMax - aMin + sizeDelta;
    const Transform& t = transform();
    // With both anchors at 0.5 in a 1920 x 1080 parent from the origin, an x offset of 100 and no
    // local position give 960 + 100 = 1060; a width of 200 with pivot 0.5 then spans 960 to 1160.
    const Vec2 at{aMin.x + (aMax.x - aMin.x) * pivot.x + anchoredPosition.x + t.localPosition().x,
                  aMin.y + (aMax.y - aMin.y) * pivot.y + anchoredPosition.y + t.localPosition().y};
    UiSpace out;
    out.min = {at.x - size.x * pivot.x, at.y - size.y * pivot.y};
    out.max = out.min + size;
    // The transform's scale works around the pivot, for this object and everything below.
    const Vec2 k{t.localScale().x, t.localScale().y};
    out.scale = {parent.scale.x * k.x, parent.scale.y * k.y};
    // Keeps the pivot still: under an identity parent, at.x = 1060 and k.x = 2 give offset -1060,
    // and 2 * 1060 - 1060 is 1060 again.
    out.offset = {parent.offset.x + parent.scale.x * (at.x - k.x * at.x),
                  parent.offset.y + parent.scale.y * (at.y - k.y * at.y)};
    return out;
}

UiSpace placeObject(const UiRect* rect, const UiSpace& parent) {
    return rect != nullptr ? rect->place(parent) : parent;
}

bool uiSpaceOf(const GameObject& object, Vec2 screenSize, UiSpace& out) {
    // The outermost canvas is the root; nested canvases lay out like plain objects.
    std::vector<const GameObject*> chain;
    std::size_t root = 0;
    bool found = false;
    // The climb goes on past a match, so a canvas further up overwrites root.
    for (const GameObject* o = &object; o != nullptr; o = o->parent()) {
        chain.push_back(o);
        if (o->activeInHierarchy()) {
            if (const Canvas* c = o->getComponent<Canvas>(); c != nullptr && c->enabled()) {
                root = chain.size() - 1;
                found = true;
            }
        }
    }
    if (!found) {
        return false;
    }
    UiSpace space = chain[root]->getComponent<Canvas>()->rootSpace(screenSize);
    // Starts just below the canvas, whose own UiRect is not applied; for the canvas itself nothing
    // is placed.
    for (std::size_t i = root; i-- > 0;) {
        space = placeObject(chain[i]->getComponent<UiRect>(), space);
    }
    out = space;
    return true;
}

UiBox UiRect::screenRect(Vec2 screenSize) const {
    UiSpace space;
    return uiSpaceOf(gameObject(), screenSize, space) ? space.box() : UiBox{};
}

UiBox UiRect::screenRect() const {
    const UiModule* ui = world().module<UiModule>();
    return screenRect(ui != nullptr ? ui->screenSize() : Canvas::referenceSize);
}

void UiRect::describe(TypeBuilder<UiRect>& t) {
    t.field("anchorMin", &UiRect::anchorMin)
        .field("anchorMax", &UiRect::anchorMax)
        .field("pivot", &UiRect::pivot)
        .field("anchoredPosition", &UiRect::anchoredPosition)
        .field("sizeDelta", &UiRect::sizeDelta);
}

} // namespace bb
