#pragma once

#include "engine/core/Registry.h"
#include "engine/render/Color.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/Sprite.h"
#include "engine/render/View.h"

#include <cstdint>
#include <memory>

namespace bb {

/// Draws a sprite at its object's position, turned by the z rotation and scaled (a negative
/// scale flips), with the sprite's pivot on the position. Tiled: the picture repeats sideways
/// across the whole visible width (parallax backgrounds); rotation is then ignored.
class SpriteRenderer : public Component {
  public:
    const Asset<Sprite>& sprite() const { return sprite_; }
    void setSprite(Asset<Sprite> sprite) {
        if (shownBy_ != nullptr) {
            shownBy_ = nullptr;
            ++overwrites_;
        }
        sprite_ = std::move(sprite);
    }
    /// How an animator shows its frames. It stands for every frame it shows until something
    /// else sets a sprite here, and so may skip showing a frame that stays.
    void showAnimatedFrame(const std::shared_ptr<const Sprite>& frame, const void* animator) {
        if (shownBy_ != animator) {
            if (shownBy_ != nullptr) {
                ++overwrites_;
            }
            shownBy_ = animator;
        }
        // Skip the shared-pointer copy when the renderer shows it already.
        if (sprite_ != frame) {
            sprite_ = frame;
        }
    }
    /// Moves whenever a sprite that an animator showed is replaced by game code or by another
    /// animator, on any renderer in any world: while it stands, every renderer still shows
    /// what its animator last showed.
    static std::uint32_t overwrites() { return overwrites_; }

    const Color& color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    float alpha() const { return color_.a; }
    void setAlpha(float a) { color_.a = a; }

    SortingLayer sortingLayer() const { return layer_; }
    void setSortingLayer(SortingLayer layer) { layer_ = layer; }
    int order() const { return order_; }
    void setOrder(int order) { order_ = order; }
    bool flipX() const { return flipX_; }
    void setFlipX(bool flip) { flipX_ = flip; }
    bool flipY() const { return flipY_; }
    bool tiled() const { return tiled_; }
    void setTiled(bool tiled) { tiled_ = tiled; }
    /// Width and height of one repeat in units (tiled mode); 0 keeps the sprite's own.
    Vec2 size() const { return size_; }
    void setSize(Vec2 units) { size_ = units; }
    /// Tiled mode: the width in units that the repeats fill, centred on the pivot the way one
    /// picture that wide would be (a strip of water across a pit); 0 repeats without end.
    float span() const { return span_; }
    void setSpan(float units) { span_ = units < 0 ? 0 : units; }

    /// The picture's size in units at this scale, tiled size applied.
    Vec2 drawnSize(Vec2 scale) const;
    /// World bounds when drawn at a position, scale and rotation. A tiled sprite spans every x.
    Rect bounds(Vec2 position, Vec2 scale, float rotationDegrees) const;

    static void describe(TypeBuilder<SpriteRenderer>& t);

  private:
    inline static std::uint32_t overwrites_ = 0;
    Asset<Sprite> sprite_;
    /// The animator that showed the sprite, or null after any other write.
    const void* shownBy_ = nullptr;
    Color color_{};
    SortingLayer layer_{};
    int order_ = 0;
    bool flipX_ = false;
    bool flipY_ = false;
    bool tiled_ = false;
    float span_ = 0;
    Vec2 size_{};
};

} // namespace bb
