/*
 * Holds what the collider shapes share: comparing and measuring maps, the common data fields,
 * bounds and warnings logged once. onEnable finds the physics world and hands the collider over;
 * after that, shape changes are passed on as dirty marks while the collider has a slot, and
 * onDisable reports it as disabled.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

namespace bb {

namespace {
std::uint32_t nextSerial = 1;

// The tolerance is absolute up to magnitude 1 and relative above it: 0.0001 at 0.5, but 0.1 at
// 1000.
bool close(float x, float y) {
    return std::abs(x - y) <= 1e-4f * std::max(1.0f, std::max(std::abs(x), std::abs(y)));
}
} // namespace

float ShapeMap::radiusScale() const {
    // (a, b) and (c, d) are the images of the unit axes, so their lengths give the stretch
    // whatever the rotation.
    return std::max(std::hypot(a, b), std::hypot(c, d));
}

bool ShapeMap::near(const ShapeMap& o) const {
    return close(a, o.a) && close(b, o.b) && close(c, o.c) && close(d, o.d) && close(tx, o.tx) &&
           close(ty, o.ty);
}

Collider::Collider() : serial_(nextSerial++) {}

void Collider::describe(TypeBuilder<Collider>& t) {
    t.field("isTrigger", &Collider::isTrigger_)
        .field("offset", &Collider::offset_)
        .field("friction", &Collider::friction_)
        .field("restitution", &Collider::restitution_)
        .field("slidesOnWalls", &Collider::slidesOnWalls_);
}

void Collider::shapeChanged() {
    // Before the first enable physics_ is null, and a change just stays in the fields.
    if (physics_ != nullptr && slot_ != noSlot) {
        physics_->markDirty(*this);
    }
}

bool Collider::bounds(Vec2& lower, Vec2& upper) const {
    bool any = false;
    b2AABB box;
    box.lowerBound.SetZero();
    box.upperBound.SetZero();
    for (const b2Fixture* f : fixtures_) {
        for (int i = 0; i < f->GetShape()->GetChildCount(); ++i) {
            b2AABB child;
            f->GetShape()->ComputeAABB(&child, f->GetBody()->GetTransform(), i);
            // The first child box replaces the zeroed one; combining with that would stretch the
            // bounds to the origin.
            if (any) {
                box.Combine(child);
            } else {
                box = child;
                any = true;
            }
        }
    }
    if (any) {
        lower = {box.lowerBound.x, box.lowerBound.y};
        upper = {box.upperBound.x, box.upperBound.y};
    }
    return any;
}

void Collider::warnOnce(const std::string& field, const std::string& problem) {
    if (std::find(warned_.begin(), warned_.end(), field + problem) != warned_.end()) {
        return;
    }
    warned_.push_back(field + problem);
    const std::string typeName = type() != nullptr ? type()->name : "collider";
    Log::line("object '" + gameObject().name() + "': " + typeName + ": " +
              (field.empty() ? "" : "field '" + field + "': ") + problem);
}

void Collider::onEnable() {
    physics_ = &PhysicsWorld::of(world());
    physics_->colliderEnabled(*this);
}

void Collider::onDisable() {
    if (physics_ != nullptr) {
        physics_->colliderDisabled(*this);
    }
}

} // namespace bb
