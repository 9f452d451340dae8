#pragma once

#include "engine/core/Registry.h"
#include "engine/render/Color.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/Sprite.h"

#include <vector>

struct SDL_Renderer;

namespace bb {

class RenderModule;
struct View;

/// The holder of a shattered sprite's fragments: its children are the fragments, each with
/// its own rigid body and polygon collider. It draws them, textured from the sprite's region,
/// among the world's sprites at the sprite's sorting layer and order (no drawing headless).
/// Made by ShatterEffect, never placed by data.
class FragmentGroup : public Component {
  public:
    struct Fragment {
        Ref<GameObject> object;
        /// Corners in the fragment object's own space, counter-clockwise as drawn.
        std::vector<Vec2> corners;
        /// The sheet pixel under each corner.
        std::vector<Vec2> texels;
    };

    /// What to draw the fragments with; `color` tints them like the sprite's renderer did.
    void setLook(Asset<Sprite> sprite, Color color, SortingLayer layer, int order);
    void addFragment(Fragment fragment);
    const std::vector<Fragment>& fragments() const { return fragments_; }
    const Asset<Sprite>& sprite() const { return sprite_; }

    /// After `seconds` of game time every fragment loses its collider and falls away; 0 never.
    void dropCollidersAfter(float seconds);

    void onEnable() override;
    void onDisable() override;

  private:
    Routine dropColliders(float seconds);
    void draw(SDL_Renderer* renderer, const View& view);
    void registerDrawer();

    Asset<Sprite> sprite_;
    Color color_{};
    SortingLayer layer_{};
    int order_ = 0;
    std::vector<Fragment> fragments_;
    RenderModule* render_ = nullptr;
    int drawer_ = 0;
};

} // namespace bb
