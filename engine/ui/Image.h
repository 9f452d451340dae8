#pragma once

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiFields.h"

namespace bb {

/// A picture filling its object's rectangle. A sprite with a border is nine-sliced (corners
/// keep their size on the reference screen, edges and middle stretch) unless `sliced` is
/// false. Without a sprite the rectangle is filled with the colour. `fillAmount` below 1
/// shows only the left part (bars); `preserveAspect` fits an unsliced picture inside the
/// rectangle with its own proportions. A sprite that cannot be shown draws the placeholder
/// (one log line when it was loaded).
class Image : public Graphic {
  public:
    Image() : Graphic(true) {}

    const Asset<Sprite>& sprite() const { return sprite_; }
    void setSprite(Asset<Sprite> sprite) { sprite_ = std::move(sprite); }
    float fillAmount() const { return fill_.value; }
    bool preserveAspect() const { return preserveAspect_; }
    bool sliced() const { return sliced_; }

    /// Set every frame by a button that swaps sprites by state; null shows `sprite()`.
    void setStateSprite(Asset<Sprite> sprite) { stateSprite_ = std::move(sprite); }
    /// The sprite drawn now.
    const Asset<Sprite>& drawnSprite() const { return stateSprite_ ? stateSprite_ : sprite_; }

    static void describe(TypeBuilder<Image>& t);

  private:
    Asset<Sprite> sprite_;
    Asset<Sprite> stateSprite_;
    UiUnit fill_{1};
    bool preserveAspect_ = false;
    bool sliced_ = true;
};

} // namespace bb
