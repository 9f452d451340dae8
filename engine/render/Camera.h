#pragma once

#include "engine/core/Registry.h"
#include "engine/render/Color.h"
#include "engine/render/View.h"

namespace bb {

/// An orthographic camera. The main camera is the first active one. See View for how the
/// picture fills screens of other shapes.
class Camera : public Component {
  public:
    static constexpr float defaultSize = 5.5f;

    /// The first active camera, or null.
    static Camera* main(World& world);

    /// Half the visible height in world units.
    float size() const { return size_; }
    void setSize(float halfHeight) { size_ = halfHeight; }
    const Color& background() const { return background_; }
    void setBackground(Color c) { background_ = c; }

    /// The size in pixels of the screen this camera draws to. The render module keeps it
    /// current; without one (headless) it stays 1920 x 1080.
    Vec2 screenSize() const { return screen_; }
    void setScreenSize(Vec2 pixels);

    /// The view around the object's position, or around `center`.
    View view() const;
    View view(Vec2 center) const;
    Vec2 worldToScreen(Vec2 world) const { return view().worldToScreen(world); }
    Vec2 screenToWorld(Vec2 screen) const { return view().screenToWorld(screen); }
    Rect visibleRect() const { return view().visible(); }

    static void describe(TypeBuilder<Camera>& t);

  private:
    float size_ = defaultSize;
    Color background_{0.09f, 0.08f, 0.13f, 1};
    Vec2 screen_{1920, 1080};
    mutable bool reportedSize_ = false;
};

} // namespace bb
