#pragma once

#include "engine/render/View.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace bb {

class Component;
class GameObject;
class World;

/// Where an object is drawn: its position between the last two physics steps for bodies
/// (alpha = fraction of a step since the last one). The default is the transform's position.
using PositionHook = std::function<Vec3(GameObject& object, float alpha)>;
Vec3 transformPosition(GameObject& object, float alpha);

/// One thing to draw this frame, with its sort keys.
struct DrawItem {
    enum class Kind : std::uint8_t { Sprite, TileLayer, Custom };
    Kind kind = Kind::Sprite;
    int layer = 1;
    int order = 0;
    float z = 0;
    std::uint32_t sequence = 0;
    Vec2 position{};
    Vec2 scale{1, 1};
    float rotation = 0;
    /// The SpriteRenderer or TileLayerRenderer; null for a custom drawer.
    Component* renderer = nullptr;
    /// The custom drawer's id.
    int custom = 0;
};

/// Sorting layer, then order, then z (farther first: a higher z is drawn earlier), then the
/// order in which the renderers were made.
bool drawsBefore(const DrawItem& a, const DrawItem& b);

/// This frame's visible renderers, culled against the view and sorted for drawing. Needs no
/// drawing device, so it is measured and tested alone.
class DrawList {
  public:
    /// Collects the active SpriteRenderers and TileLayerRenderers whose bounds touch the
    /// view, plus `extra` items, and sorts them.
    void build(World& world, const View& view, float alpha, const PositionHook& position,
               std::span<const DrawItem> extra = {});
    const std::vector<DrawItem>& items() const { return items_; }
    /// Renderers looked at by the last build, visible or not.
    std::size_t considered() const { return considered_; }

  private:
    std::vector<DrawItem> items_;
    std::size_t considered_ = 0;
};

} // namespace bb
