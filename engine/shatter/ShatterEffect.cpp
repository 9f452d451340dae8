/*
 * Replaces a sprite object with physics fragments cut from its picture. The picture's rectangle is
 * worked out in world units around the object's origin with rotation left out, the cutter splits
 * it, and each piece becomes a child object with its own body, collider and sheet coordinates. The
 * rotation is put back when the fragments are placed. Nothing is created until the cut has given
 * at least two pieces, so a failed attempt leaves the scene as it was.
 */
#include "engine/shatter/ShatterEffect.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/PolygonCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/shatter/FragmentGroup.h"
#include "engine/shatter/SpriteCutter.h"

#include <algorithm>
#include <cmath>

namespace bb {

namespace {

std::string where(const Component& c) {
    return "object '" + c.gameObject().name() + "': ShatterEffect";
}

} // namespace

void ShatterEffect::onCreate() {
    checkPieces();
}

void ShatterEffect::checkPieces() {
    auto hold = [this](int& value, const char* field) {
        const int held = std::clamp(value, fewestPieces, mostPieces);
        if (held != value) {
            Log::line(where(*this) + ": field '" + field + "': " + std::to_string(value) +
                      " is outside " + std::to_string(fewestPieces) + " to " +
                      std::to_string(mostPieces) + "; using " + std::to_string(held));
            value = held;
        }
    };
    hold(minPieces_, "minPieces");
    hold(maxPieces_, "maxPieces");
    // Checked after both values are clamped, so the random range below never runs backwards: 12
    // and 8 become 8 and 12.
    if (minPieces_ > maxPieces_) {
        Log::line(where(*this) + ": field 'minPieces' is above 'maxPieces'; swapped");
        std::swap(minPieces_, maxPieces_);
    }
}

GameObject* ShatterEffect::shatter() {
    GameObject& self = gameObject();
    if (shattered_ || self.destroyed()) {
        return nullptr;
    }
    auto* renderer = self.getComponent<SpriteRenderer>();
    if (renderer == nullptr || !renderer->sprite()) {
        Log::line(where(*this) + ": no SpriteRenderer with a sprite to break; nothing shattered");
        return nullptr;
    }
    const Sprite& sprite = *renderer->sprite();
    const SpriteRegion& region = sprite.region();
    Transform& t = self.transform();
    const Vec3 origin = t.position();
    const float degrees = t.rotation();
    const Vec3 scale = t.lossyScale();
    const float w = sprite.size().x * std::abs(scale.x);
    const float h = sprite.size().y * std::abs(scale.y);
    // Drawn mirrored: the picture's left edge lands on the right (see SpriteRenderer).
    const float mx = renderer->flipX() != (scale.x < 0) ? -1.0f : 1.0f;
    // A flip and a negative scale cancel each other out, hence the comparison instead of two
    // separate sign changes.
    const float my = renderer->flipY() != (scale.y < 0) ? -1.0f : 1.0f;
    // The pivot as a share of the region; a region without width falls back to its middle instead
    // of dividing by zero.
    const float fx = region.width > 0 ? region.pivot.x / static_cast<float>(region.width) : 0.5f;
    const float fy = region.height > 0 ? region.pivot.y / static_cast<float>(region.height) : 0.5f;
    // The picture's rectangle in the object's space, rotation aside: (s, t) in [0, 1] from
    // its top-left corner lies at ((s - fx) w mx, (fy - t) h my).
    const float x0 = -fx * w * mx;
    // With w 2 and fx 0.25 the edges lie at -0.5 and 1.5. Mirrored they are 0.5 and -1.5, which is
    // why the cutter call sorts them with min and max.
    const float x1 = (1 - fx) * w * mx;
    const float y0 = fy * h * my;
    const float y1 = (fy - 1) * h * my;
    // One is added so that maxPieces itself can come up.
    const int wanted = world().random().range(minPieces_, maxPieces_ + 1);
    std::vector<cutter::Piece> pieces =
        cutter::cutRectangle({std::min(x0, x1), std::min(y0, y1)},
                             {std::max(x0, x1), std::max(y0, y1)}, wanted, world().random());
    // The cutter returns an empty list for a rectangle it cannot accept, and a single piece when
    // no cut of it worked.
    if (pieces.size() < 2) {
        Log::line(where(*this) + ": the picture is too small to break (" + std::to_string(w) +
                  " x " + std::to_string(h) + " units); nothing shattered");
        return nullptr;
    }

    World& scene = world();
    GameObject& holder = scene.createObject(self.name() + " fragments");
    // Only the position is copied. The scale is already in w and h and the rotation goes to each
    // fragment, so setting either here would apply it twice.
    holder.transform().setLocalPosition(origin);
    holder.setLayer(self.layer());
    auto* group = holder.addComponent<FragmentGroup>();
    group->setLook(renderer->sprite(), renderer->color(), renderer->sortingLayer(),
                   renderer->order());

    Vec2 velocity{};
    float spin = 0;
    if (auto* body = self.getComponent<RigidBody>();
        body != nullptr && body->isActiveAndEnabled()) {
        velocity = body->velocity();
        spin = body->angularVelocity();
    }
    float total = 0;
    for (const auto& p : pieces) {
        total += cutter::area(p);
    }
    const float cs = std::cos(degrees * degreesToRadians);
    const float sn = std::sin(degrees * degreesToRadians);
    // A point on a turning body moves at the spin in radians times its arm, a quarter turn ahead
    // of it: spinRad 2 and arm (1, 0) add (0, 2) to the velocity.
    const float spinRad = spin * degreesToRadians;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const cutter::Piece& piece = pieces[i];
        const Vec2 c = cutter::centroid(piece);
        FragmentGroup::Fragment fragment;
        for (Vec2 p : piece) {
            // Corners are taken from the piece's centre of area, which becomes the fragment's own
            // origin.
            fragment.corners.push_back(p - c);
            // Undoes the placing of the rectangle to find the share across the picture: with w 2,
            // fx 0.25 and no mirroring, p.x 0.5 gives 0.5, the middle. Mirrored, the same spot
            // lies at -0.5 and gives 0.5 again.
            const float s = fx + p.x / (w * mx);
            // Subtracted because y points up in the object's space and down in the sheet.
            const float u = fy - p.y / (h * my);
            fragment.texels.push_back(
                {static_cast<float>(region.x) + s * static_cast<float>(region.width),
                 static_cast<float>(region.y) + u * static_cast<float>(region.height)});
        }
        GameObject& f =
            scene.createObject(self.name() + " fragment " + std::to_string(i + 1), &holder);
        f.setTag(fragmentTag_);
        f.setLayer(self.layer());
        // The piece's centre turned by the object's rotation, so that the fragment starts exactly
        // where its part of the picture was drawn.
        const Vec2 arm{c.x * cs - c.y * sn, c.y * cs + c.x * sn};
        f.transform().setPosition({origin.x + arm.x, origin.y + arm.y, origin.z});
        f.transform().setRotation(degrees);
        auto* body = f.addComponent<RigidBody>();
        // Shared by area: with a mass of 1, a piece of area 3 out of 12 weighs 0.25.
        body->setMass(mass_.value * cutter::area(piece) / total);
        // A spinning object's pieces fly off along its turn.
        body->setVelocity(velocity + Vec2{-spinRad * arm.y, spinRad * arm.x});
        body->setAngularVelocity(spin);
        // The corners must be read before the fragment is moved into the group below.
        f.addComponent<PolygonCollider>()->setPoints(fragment.corners);
        fragment.object = &f;
        group->addFragment(std::move(fragment));
    }
    group->dropCollidersAfter(dropAfter_.value);
    if (removeAfter_.value > 0) {
        scene.destroy(holder, removeAfter_.value);
    }

    // Hidden and out of the way now: the fragments take its place this very frame.
    renderer->setEnabled(false);
    for (Collider* c : self.getComponents<Collider>()) {
        c->setEnabled(false);
    }
    // Set only on success, so a call that found nothing to break can be repeated later.
    shattered_ = true;
    scene.destroy(self);
    return &holder;
}

void ShatterEffect::describe(TypeBuilder<ShatterEffect>& t) {
    t.field("minPieces", &ShatterEffect::minPieces_)
        .field("maxPieces", &ShatterEffect::maxPieces_)
        .field("mass", &ShatterEffect::mass_)
        .field("dropCollidersAfter", &ShatterEffect::dropAfter_)
        .field("removeAfter", &ShatterEffect::removeAfter_)
        .field("fragmentTag", &ShatterEffect::fragmentTag_)
        .operation("Shatter", &ShatterEffect::shatter);
}

} // namespace bb
