/*
 * Derives world poses from local ones and keeps the hierarchy, activity, names and components of
 * game objects in step with their World. World poses are not stored: each query walks up the
 * parent chain, so its cost grows with depth. Activity in the hierarchy is stored, so setActive
 * and setParent refresh the whole subtree first and then tell the World if the object's own state
 * flipped. Two atomic counters let callers notice pose and layer changes by comparing a number.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Registry.h"
#include "engine/core/World.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace bb {

namespace {
// World matrix of a transform chain, 2D affine: [a c tx; b d ty].
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    // The right operand is applied to a point first, so a parent's matrix stands on the left of
    // its child's.
    Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vec2 inverseApply(Vec2 p) const {
        const float det = a * d - b * c;
        // A scale of 0 on an axis has no inverse; removing only the offset avoids a division by
        // zero.
        if (std::abs(det) < 1e-12f) {
            return {p.x - tx, p.y - ty};
        }
        const float x = p.x - tx;
        const float y = p.y - ty;
        return {(d * x - c * y) / det, (-b * x + a * y) / det};
    }
};

// Scales, then turns, then moves. Turned by 90 degrees with scale (2, 1), the local point (1, 0)
// lands at (0, 2) plus the position.
Affine localMatrix(const Transform& t) {
    // Most objects are not turned: the same numbers without the sine and cosine.
    const float r = t.localRotation() * degreesToRadians;
    const float cs = r == 0 ? 1.0f : std::cos(r);
    const float sn = r == 0 ? r : std::sin(r); // the sine of -0 is -0
    const Vec3& s = t.localScale();
    const Vec3& p = t.localPosition();
    return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, p.x, p.y};
}

Affine worldMatrix(const GameObject& o) {
    Affine m = localMatrix(o.transform());
    for (GameObject* p = o.parent(); p != nullptr; p = p->parent()) {
        m = localMatrix(p->transform()) * m;
    }
    return m;
}

Affine parentMatrix(const GameObject& o) {
    return o.parent() != nullptr ? worldMatrix(*o.parent()) : Affine{};
}

// Depth stays outside the matrix: it is a plain sum, untouched by the parents' scale.
float parentZ(const GameObject& o) {
    float z = 0;
    for (GameObject* p = o.parent(); p != nullptr; p = p->parent()) {
        z += p->transform().localPosition().z;
    }
    return z;
}
} // namespace

// The local position lies in the parent's space, so the object's own turn and scale play no part.
// Local (1, 0) under a parent at (10, 0) turned by 90 degrees gives (10, 1).
Vec3 Transform::position() const {
    const Vec2 p = parentMatrix(*owner_).apply(localPosition_.xy());
    return {p.x, p.y, localPosition_.z + parentZ(*owner_)};
}

void Transform::setPosition(Vec3 world) {
    const Vec2 p = parentMatrix(*owner_).inverseApply(world.xy());
    setLocalPosition({p.x, p.y, world.z - parentZ(*owner_)});
}

float Transform::rotation() const {
    float r = localRotation_;
    for (GameObject* p = owner_->parent(); p != nullptr; p = p->parent()) {
        r += p->transform().localRotation_;
    }
    return r;
}

void Transform::setRotation(float worldDegrees) {
    // The bracket is the sum of the parents' turns: with 30 there, a world angle of 90 stores 60.
    setLocalRotation(worldDegrees - (rotation() - localRotation_));
}

// Multiplies axis by axis and ignores rotation: a child turned by 90 degrees under a parent scaled
// (2, 1) still reports (2, 1).
Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (GameObject* p = owner_->parent(); p != nullptr; p = p->parent()) {
        const Vec3& up = p->transform().localScale_;
        s = {s.x * up.x, s.y * up.y, s.z * up.z};
    }
    return s;
}

Vec2 Transform::transformPoint(Vec2 local) const {
    return worldMatrix(*owner_).apply(local);
}
Vec2 Transform::inverseTransformPoint(Vec2 world) const {
    return worldMatrix(*owner_).inverseApply(world);
}

namespace {
std::atomic<std::uint64_t> poseStamps{0};
} // namespace

std::uint64_t Transform::newPoseStamp() {
    // Relaxed order is enough, as only the uniqueness of the number counts. fetch_add returns the
    // old value, so the first stamp is 1.
    return poseStamps.fetch_add(1, std::memory_order_relaxed) + 1;
}

GameObject::GameObject(World& world, std::string name)
    : world_(&world), handle_(HandleTable::acquire(this)), name_(std::move(name)) {
    transform_.owner_ = this;
}

GameObject::~GameObject() {
    HandleTable::release(handle_);
}

namespace {
std::atomic<std::uint64_t> layerChangeCount{0};
} // namespace

void GameObject::setLayer(int layer) {
    if (layer != layer_) {
        layer_ = layer;
        layerChangeCount.fetch_add(1, std::memory_order_relaxed);
    }
}

std::uint64_t GameObject::layerChanges() {
    return layerChangeCount.load(std::memory_order_relaxed);
}

void GameObject::setName(std::string name) {
    // Must run while the old name is still in place, as the index is given only the object to read
    // it from.
    world_->indexName(*this, false);
    name_ = std::move(name);
    world_->indexName(*this, true);
}

void GameObject::setTag(std::string tag) {
    world_->indexTag(*this, false);
    tag_ = std::move(tag);
    world_->indexTag(*this, true);
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active || destroying_) {
        return;
    }
    activeSelf_ = active;
    const bool parentActive = parent_ == nullptr || parent_->activeInHierarchy_;
    const bool was = activeInHierarchy_;
    refreshActiveInHierarchy(parentActive);
    // Under an inactive parent, setActive(true) changes only the object's own flag, and the World
    // is not told.
    if (!was && activeInHierarchy_) {
        world_->onActivated(*this);
    } else if (was && !activeInHierarchy_) {
        world_->onDeactivated(*this);
    }
}

// A child switched off by itself stays inactive under an active parent, and so does all below it.
void GameObject::refreshActiveInHierarchy(bool parentActive) {
    activeInHierarchy_ = parentActive && activeSelf_;
    for (GameObject* child : children_) {
        child->refreshActiveInHierarchy(activeInHierarchy_);
    }
}

void GameObject::detachFromParent() {
    if (parent_ != nullptr) {
        std::erase(parent_->children_, this);
        parent_ = nullptr;
    }
}

void GameObject::setParent(GameObject* parent, bool keepWorldPosition) {
    if (parent == parent_ || parent == this) {
        return;
    }
    // The walks up the parents stop only at null, so a cycle would never let them end.
    for (GameObject* p = parent; p != nullptr; p = p->parent_) {
        if (p == this) {
            return; // would make a cycle
        }
    }
    // Both values depend on the old parent and must be taken before detaching.
    const Vec3 worldPos = transform_.position();
    const bool was = activeInHierarchy_;
    detachFromParent();
    parent_ = parent;
    if (parent != nullptr) {
        parent->children_.push_back(this);
        // Not restored when the object later becomes a root again.
        survivesLoads_ = false;
    }
    if (keepWorldPosition) {
        // Needs the new parent in place: world (5, 0) under a plain parent at (2, 0) becomes local
        // (3, 0). Rotation and scale keep their local values.
        transform_.setPosition(worldPos);
    }
    refreshActiveInHierarchy(parent == nullptr || parent->activeInHierarchy_);
    if (!was && activeInHierarchy_) {
        world_->onActivated(*this);
    } else if (was && !activeInHierarchy_) {
        world_->onDeactivated(*this);
    }
}

GameObject* GameObject::findChild(const std::string& name) const {
    for (GameObject* child : children_) {
        if (child->name_ == name) {
            return child;
        }
        // Searches this child's whole subtree before the next sibling, so a grandchild here wins
        // over a later child of the same name.
        if (GameObject* deeper = child->findChild(name)) {
            return deeper;
        }
    }
    return nullptr;
}

Component& GameObject::addComponent(std::unique_ptr<Component> component, const TypeInfo* type) {
    BB_ASSERT(component != nullptr, "addComponent: no component given");
    const Component& made = *component;
    // The type's hooks stand for the component's only when it is that type exactly.
    const bool exact = type != nullptr && type->type == std::type_index(typeid(made));
    // With no type given, or that of a base class, all hooks are assumed, so that none the
    // component overrides is missed.
    return attach(std::move(component), type, exact ? type->hooks : allHooks);
}

Component& GameObject::attach(std::unique_ptr<Component> component, const TypeInfo* type,
                              HookMask hooks) {
    // Stays valid after the move below, which passes on the pointer and not the component. Type
    // and hooks are set before the World registers it.
    Component& c = *component;
    c.type_ = type;
    c.hooks_ = hooks;
    components_.push_back(std::move(component));
    world_->registerComponent(*this, c);
    return c;
}

} // namespace bb
