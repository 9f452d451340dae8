/*
 * Collects what a view can see into one sorted list. Each build() starts over: tile layers, then
 * sprites, then the caller's extra items are added, each with a rising sequence number, and
 * drawsBefore() fixes the final order.
 */
#include "engine/render/DrawList.h"

#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TileLayerRenderer.h"

#include <algorithm>

namespace bb {

Vec3 transformPosition(GameObject& object, float /*alpha*/) {
    return object.transform().position();
}

// Earlier items end up underneath. Lower layer and order come first, but higher z comes first, so
// z 2 is drawn over z 5. The sequence breaks remaining ties, which keeps the result the same from
// build to build although std::sort is not stable.
bool drawsBefore(const DrawItem& a, const DrawItem& b) {
    if (a.layer != b.layer) {
        return a.layer < b.layer;
    }
    if (a.order != b.order) {
        return a.order < b.order;
    }
    if (a.z != b.z) {
        return a.z > b.z;
    }
    return a.sequence < b.sequence;
}

void DrawList::build(World& world, const View& view, float alpha, const PositionHook& position,
                     std::span<const DrawItem> extra) {
    items_.clear();
    considered_ = 0;
    const Rect visible = view.visible();
    std::uint32_t sequence = 0;
    // Terrain first, so that at equal keys what stands on it is drawn over it.
    for (TileLayerRenderer* r : world.findObjectsOfType<TileLayerRenderer>()) {
        ++considered_;
        ++sequence;
        GameObject& object = r->gameObject();
        // The hook, when given, replaces the transform's position for both culling and drawing.
        const Vec3 p = position ? position(object, alpha) : transformPosition(object, alpha);
        if (r->width() == 0 || r->height() == 0 || !r->bounds(p.xy()).overlaps(visible)) {
            continue;
        }
        DrawItem item;
        item.kind = DrawItem::Kind::TileLayer;
        item.layer = r->sortingLayer().index;
        item.order = r->order();
        item.z = p.z;
        item.sequence = sequence;
        item.position = p.xy();
        item.renderer = r;
        items_.push_back(item);
    }
    for (SpriteRenderer* r : world.findObjectsOfType<SpriteRenderer>()) {
        ++considered_;
        ++sequence;
        // Tested before any position or bounds are worked out, so invisible sprites cost little.
        if (!r->sprite() || r->alpha() <= 0) {
            continue;
        }
        GameObject& object = r->gameObject();
        const Vec3 p = position ? position(object, alpha) : transformPosition(object, alpha);
        const Transform& t = object.transform();
        const Vec3 s = t.lossyScale();
        const float rotation = t.rotation();
        if (!r->bounds(p.xy(), s.xy(), rotation).overlaps(visible)) {
            continue;
        }
        DrawItem item;
        item.kind = DrawItem::Kind::Sprite;
        item.layer = r->sortingLayer().index;
        item.order = r->order();
        item.z = p.z;
        item.sequence = sequence;
        item.position = p.xy();
        item.scale = s.xy();
        item.rotation = rotation;
        item.renderer = r;
        items_.push_back(item);
    }
    // Extra items are neither culled nor counted in `considered_`. Their own sequence is
    // overwritten, so at equal keys they land on top in the order given.
    for (DrawItem item : extra) {
        item.sequence = ++sequence;
        items_.push_back(item);
    }
    std::sort(items_.begin(), items_.end(), drawsBefore);
}

} // namespace bb
