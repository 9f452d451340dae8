/*
 * Builds a View from the object's position, the size field and the last accepted screen size,
 * afresh on every call.
 */
#include "engine/render/Camera.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace bb {

Camera* Camera::main(World& world) {
    return world.findObjectOfType<Camera>();
}

void Camera::setScreenSize(Vec2 pixels) {
    // An empty screen keeps the previous size.
    if (pixels.x >= 1 && pixels.y >= 1) {
        screen_ = pixels;
    }
}

View Camera::view() const {
    return view(transform().position().xy());
}

View Camera::view(Vec2 center) const {
    float half = size_;
    // Written as a negation so that NaN also falls back to the default; the log line appears once
    // per camera.
    if (!(half > 0)) {
        if (!reportedSize_) {
            reportedSize_ = true;
            Log::line("camera '" + gameObject().name() + "': field 'size' must be above 0; using " +
                      std::to_string(defaultSize));
        }
        half = defaultSize;
    }
    return View{center, half, screen_.x, screen_.y};
}

void Camera::describe(TypeBuilder<Camera>& t) {
    t.field("size", &Camera::size_).field("background", &Camera::background_);
}

} // namespace bb
