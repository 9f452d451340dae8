/*
 * Draws the pieces of a broken sprite as one batch of triangles and can strip their colliders
 * after a delay. The look and the fragments are stored here; enabling the component hands a draw
 * callback to the render module, and each call of it reads the poses the fragments have at that
 * moment. A drawer id of 0 stands for no registration, and enabling and a change of look share one
 * registration method.
 */
#include "engine/shatter/FragmentGroup.h"

#include "engine/core/World.h"
#include "engine/physics/PolygonCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Picture.h"
#include "engine/render/RenderModule.h"

#include <SDL.h>
#include <cmath>

namespace bb {

void FragmentGroup::setLook(Asset<Sprite> sprite, Color color, SortingLayer layer, int order) {
    sprite_ = std::move(sprite);
    color_ = color;
    const bool moved = layer != layer_ || order != order_;
    layer_ = layer;
    order_ = order;
    // The layer and order are fixed when the drawer is registered, so a change of either needs a
    // new registration. Sprite and colour are read afresh at each draw.
    if (moved && drawer_ != 0) {
        registerDrawer();
    }
}

void FragmentGroup::addFragment(Fragment fragment) {
    fragments_.push_back(std::move(fragment));
}

void FragmentGroup::dropCollidersAfter(float seconds) {
    if (seconds > 0) {
        startRoutine(dropColliders(seconds));
    }
}

Routine FragmentGroup::dropColliders(float seconds) {
    co_await wait(seconds);
    for (const Fragment& f : fragments_) {
        // An object or its collider may be gone by the end of the wait, so both are looked up now,
        // not before it.
        if (GameObject* o = f.object.get()) {
            if (auto* collider = o->getComponent<PolygonCollider>()) {
                world().destroy(*collider);
            }
        }
    }
}

void FragmentGroup::onEnable() {
    render_ = world().module<RenderModule>();
    registerDrawer();
}

void FragmentGroup::onDisable() {
    if (render_ != nullptr && drawer_ != 0) {
        render_->removeDrawer(drawer_);
    }
    drawer_ = 0;
}

void FragmentGroup::registerDrawer() {
    if (render_ == nullptr) {
        return; // headless: physics only
    }
    // The earlier drawer goes first, or the fragments would be drawn twice.
    if (drawer_ != 0) {
        render_->removeDrawer(drawer_);
    }
    // Removed in onDisable, which every destruction passes through, so `this` never dangles.
    drawer_ = render_->addWorldDrawer(
        layer_, order_, [this](SDL_Renderer* renderer, const View& view) { draw(renderer, view); });
}

void FragmentGroup::draw(SDL_Renderer* renderer, const View& view) {
    if (!sprite_ || fragments_.empty()) {
        return;
    }
    SDL_Texture* texture = nullptr;
    float sheetW = 1;
    float sheetH = 1;
    if (!sprite_->isPlaceholder()) {
        const auto picture = sprite_->atlas()->sharedPicture();
        texture = render_->texture(picture);
        // At least 1, because the texel coordinates are divided by it below.
        sheetW = static_cast<float>(std::max(picture->width(), 1));
        sheetH = static_cast<float>(std::max(picture->height(), 1));
    }
    // A picture that cannot be shown is flat magenta, like the sprite placeholder.
    const Color tint = texture != nullptr ? color_ : Color{1, 0, 1, color_.a};
    const SDL_Color c{Color::byte(tint.r), Color::byte(tint.g), Color::byte(tint.b),
                      Color::byte(tint.a)};
    const float alpha = world().time().interpolation();
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    for (const Fragment& f : fragments_) {
        GameObject* o = f.object.get();
        if (o == nullptr || o->destroyed() || !o->activeInHierarchy() || f.corners.size() < 3) {
            continue;
        }
        Vec2 at = o->transform().position().xy();
        float degrees = o->transform().rotation();
        if (auto* body = o->getComponent<RigidBody>();
            body != nullptr && body->isActiveAndEnabled()) {
            // Bodies move in fixed steps; the blended pose keeps the motion smooth between them.
            at = body->interpolatedPosition(alpha);
            degrees = body->interpolatedRotation(alpha);
        }
        const float cs = std::cos(degrees * degreesToRadians);
        const float sn = std::sin(degrees * degreesToRadians);
        // All fragments share one vertex list, so each one's indices count from its own first
        // vertex.
        const int base = static_cast<int>(vertices.size());
        for (std::size_t i = 0; i < f.corners.size(); ++i) {
            const Vec2 p = f.corners[i];
            const Vec2 screen =
                view.worldToScreen({at.x + p.x * cs - p.y * sn, at.y + p.x * sn + p.y * cs});
            const Vec2 t = i < f.texels.size() ? f.texels[i] : Vec2{};
            vertices.push_back({{screen.x, screen.y}, c, {t.x / sheetW, t.y / sheetH}});
        }
        // A fan from the first corner, which fills the piece because it is convex: five corners
        // give the triangles 0-1-2, 0-2-3 and 0-3-4.
        for (int i = 1; i + 1 < static_cast<int>(f.corners.size()); ++i) {
            indices.insert(indices.end(), {base, base + i, base + i + 1});
        }
    }
    if (indices.empty()) {
        return;
    }
    if (texture != nullptr) {
        // Sprites tint the shared sheet per draw; the vertices carry our tint instead.
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
    }
    SDL_RenderGeometry(renderer, texture, vertices.data(), static_cast<int>(vertices.size()),
                       indices.data(), static_cast<int>(indices.size()));
}

} // namespace bb
