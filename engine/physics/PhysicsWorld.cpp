#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Box2dLookups.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <variant>

// The world and its bodies: set-up, layer filtering, colliders and bodies kept in step with
// their objects, and the fixed step. Contact reports and queries have files of their own.

namespace bb {

using namespace physics_internal;

namespace {

// Box2D gives a shape moved with SetTransform a broad-phase box that ignores the motion, so a
// shape that code moves a little every step leaves its box every step or two, and is put back
// into the tree and paired again each time. A static body is moved here as SetTransform would,
// except that its shapes are swept from the old pose to the new one, so that their boxes reach
// ahead along the motion as a moving body's do; and a shape put back into the tree is paired
// again only when it comes near a dynamic body, the only kind a static shape makes contacts
// with. Box2D keeps the pose, the sweep and the tree to itself: an explicit instantiation may
// name private members.
template <class Tag, auto Member> struct PrivateMember {
    friend constexpr auto memberOf(Tag) { return Member; }
};
struct BodyTransform {
    friend constexpr auto memberOf(BodyTransform);
};
struct BodySweep {
    friend constexpr auto memberOf(BodySweep);
};
template struct PrivateMember<BodyTransform, &b2Body::m_xf>;
template struct PrivateMember<BodySweep, &b2Body::m_sweep>;
struct BroadPhaseTree {
    friend constexpr auto memberOf(BroadPhaseTree);
};
template struct PrivateMember<BroadPhaseTree, &b2BroadPhase::m_tree>;

void setStaticPose(b2Body& body, const b2Transform& to, float angle) {
    body.*memberOf(BodyTransform{}) = to;
    b2Sweep& sweep = body.*memberOf(BodySweep{});
    sweep.c = sweep.c0 = b2Mul(to, sweep.localCenter);
    sweep.a = sweep.a0 = angle;
}

// A kinematic body that code moves farther than this in one step jumps there instead of
// sweeping (and flinging whatever stands on it).
constexpr float sweepLimit = 2.0f;
// Box2D's filter bits are 16 wide; higher layers are filtered by the matrix directly.
constexpr int filterBitLayers = 16;

// A box that any Combine replaces.
b2AABB emptyBox() {
    return {{b2_maxFloat, b2_maxFloat}, {-b2_maxFloat, -b2_maxFloat}};
}

bool finite(Vec2 p, float degrees) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(degrees);
}

bool finite(const ShapeMap& m) {
    return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
           std::isfinite(m.tx) && std::isfinite(m.ty);
}

RigidBody* carrierOf(GameObject& object) {
    for (GameObject* o = &object; o != nullptr; o = o->parent()) {
        for (const auto& c : o->components()) {
            auto* body = dynamic_cast<RigidBody*>(c.get());
            if (body != nullptr && body->box2dBody() != nullptr) {
                return body;
            }
        }
    }
    return nullptr;
}

// The map from a collider object's space into the frame of a body on another object: the
// collider's world matrix, then the body's pose (position and rotation, no scale) undone.
ShapeMap relativeMap(const GameObject& object, const GameObject& frame) {
    const Transform& t = object.transform();
    const Vec2 origin = t.transformPoint({0, 0});
    const Vec2 ex = t.transformPoint({1, 0}) - origin;
    const Vec2 ey = t.transformPoint({0, 1}) - origin;
    const Vec2 framePosition = frame.transform().position().xy();
    const float turn = -frame.transform().rotation() * degreesToRadians;
    const float cs = std::cos(turn);
    const float sn = std::sin(turn);
    auto rotate = [&](Vec2 v) { return Vec2{cs * v.x - sn * v.y, sn * v.x + cs * v.y}; };
    const Vec2 a = rotate(ex);
    const Vec2 b = rotate(ey);
    const Vec2 offset = rotate(origin - framePosition);
    return {a.x, a.y, b.x, b.y, offset.x, offset.y};
}

} // namespace

// ---- set-up ----

PhysicsWorld::PhysicsWorld(World& world)
    : owner_(world), listener_(*this), filter_(*this), world_(b2Vec2(0, -9.81f)) {
    matrix_.load(world.data());
    world_.SetContactListener(&listener_);
    world_.SetContactFilter(&filter_);
}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::of(World& world) {
    if (auto* existing = world.module<PhysicsWorld>()) {
        return *existing;
    }
    auto made = std::make_unique<PhysicsWorld>(world);
    PhysicsWorld& ref = *made;
    world.addModule(std::move(made));
    return ref;
}

Vec2 PhysicsWorld::gravity() const {
    const b2Vec2 g = world_.GetGravity();
    return {g.x, g.y};
}

void PhysicsWorld::setGravity(Vec2 gravity) {
    world_.SetGravity(toB2(gravity));
    for (b2Body* b = world_.GetBodyList(); b != nullptr; b = b->GetNext()) {
        b->SetAwake(true);
    }
}

b2Filter PhysicsWorld::filterFor(int layer) const {
    b2Filter filter;
    if (layer >= 0 && layer < filterBitLayers) {
        filter.categoryBits = static_cast<uint16>(1u << layer);
        filter.maskBits = static_cast<uint16>(matrix_.row(layer) & 0xffffu);
    } else {
        filter.categoryBits = 0;
        filter.maskBits = 0;
    }
    return filter;
}

bool PhysicsWorld::shouldCollide(b2Fixture* a, b2Fixture* b) {
    const Collider* x = colliderOf(a);
    const Collider* y = colliderOf(b);
    if (x == nullptr || y == nullptr) {
        return filter_.b2ContactFilter::ShouldCollide(a, b);
    }
    if (x->layer_ >= 0 && x->layer_ < filterBitLayers && y->layer_ >= 0 &&
        y->layer_ < filterBitLayers) {
        return filter_.b2ContactFilter::ShouldCollide(a, b);
    }
    return matrix_.collide(x->layer_, y->layer_);
}

bool PhysicsWorld::Filter::ShouldCollide(b2Fixture* a, b2Fixture* b) {
    return owner_.shouldCollide(a, b);
}

// ---- colliders and bodies ----

void PhysicsWorld::colliderEnabled(Collider& c) {
    if (c.slot_ != Collider::noSlot) {
        return;
    }
    c.slot_ = colliders_.size();
    colliders_.push_back(&c);
    ++colliderEdits_;
    markDirty(c);
}

void PhysicsWorld::colliderDisabled(Collider& c) {
    if (c.slot_ == Collider::noSlot) {
        return;
    }
    dropFixtures(c, true);
    if (c.ownBody_ != nullptr) {
        world_.DestroyBody(c.ownBody_);
        c.ownBody_ = nullptr;
    }
    if (c.rigid_ != nullptr) {
        std::erase(c.rigid_->attached_, &c);
        c.rigid_->massDirty_ = true;
        c.rigid_ = nullptr;
    }
    c.body_ = nullptr;
    c.built_ = false;
    c.dirty_ = false;
    Collider* last = colliders_.back();
    colliders_[c.slot_] = last;
    last->slot_ = c.slot_;
    colliders_.pop_back();
    ++colliderEdits_;
    c.slot_ = Collider::noSlot;
    forgetPairs(c);
}

void PhysicsWorld::markDirty(Collider& c) {
    if (!c.dirty_) {
        c.dirty_ = true;
        dirty_.emplace_back(&c);
    }
}

void PhysicsWorld::markSubtree(GameObject& object) {
    for (const auto& component : object.components()) {
        if (auto* c = dynamic_cast<Collider*>(component.get());
            c != nullptr && c->slot_ != Collider::noSlot) {
            markDirty(*c);
        }
    }
    for (GameObject* child : object.children()) {
        markSubtree(*child);
    }
}

void PhysicsWorld::flush() {
    if (dirty_.empty()) {
        return;
    }
    std::vector<Ref<Collider>> list;
    list.swap(dirty_);
    for (const auto& ref : list) {
        Collider* c = ref.get();
        if (c != nullptr && c->dirty_) {
            c->dirty_ = false;
            if (c->slot_ != Collider::noSlot) {
                build(*c);
            }
        }
    }
}

void PhysicsWorld::bodyEnabled(RigidBody& rb) {
    if (rb.body_ != nullptr) {
        return;
    }
    Transform& t = rb.transform();
    const Vec2 p = t.position().xy();
    const float degrees = t.rotation();
    b2BodyDef def;
    def.type = rb.isKinematic() ? b2_kinematicBody : b2_dynamicBody;
    def.position = toB2(p);
    def.angle = degrees * degreesToRadians;
    def.linearVelocity = toB2(rb.velocity_);
    def.angularVelocity = rb.angularVelocity_ * degreesToRadians;
    def.linearDamping = rb.linearDamping_.value;
    def.angularDamping = rb.angularDamping_.value;
    def.gravityScale = rb.gravityScale_;
    def.fixedRotation = rb.fixedRotation_;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&rb);
    rb.body_ = world_.CreateBody(&def);
    rb.slot_ = bodies_.size();
    bodies_.push_back(&rb);
    applyMass(rb);
    if (!(rb.pendingImpulse_ == Vec2{})) {
        rb.body_->ApplyLinearImpulseToCenter(toB2(rb.pendingImpulse_), true);
    }
    if (!(rb.pendingForce_ == Vec2{})) {
        rb.body_->ApplyForceToCenter(toB2(rb.pendingForce_), true);
    }
    rb.pendingImpulse_ = rb.pendingForce_ = {};
    rb.previous_ = rb.current_ = p;
    rb.previousRotation_ = rb.currentRotation_ = degrees;
    rb.writtenPosition_ = t.localPosition();
    rb.writtenRotation_ = t.localRotation();
    // Colliders here and below may now belong to this body.
    markSubtree(rb.gameObject());
}

void PhysicsWorld::bodyDisabled(RigidBody& rb) {
    std::erase(riders_, &rb);
    rb.carried_ = {0, 0};
    if (rb.body_ == nullptr) {
        return;
    }
    const b2Vec2 v = rb.body_->GetLinearVelocity();
    rb.velocity_ = {v.x, v.y};
    rb.angularVelocity_ = rb.body_->GetAngularVelocity() / degreesToRadians;
    std::vector<Collider*> carried;
    carried.swap(rb.attached_);
    for (Collider* c : carried) {
        // A collider going away with its object reports its own leaving; one that stays is
        // rebuilt static, and its contacts end and begin again within one report batch.
        dropFixtures(*c, !c->isActiveAndEnabled());
        c->rigid_ = nullptr;
        c->body_ = nullptr;
        c->built_ = false;
        if (c->slot_ != Collider::noSlot) {
            markDirty(*c);
        }
    }
    world_.DestroyBody(rb.body_);
    rb.body_ = nullptr;
    rb.sweeping_ = false;
    rb.massDirty_ = false;
    RigidBody* last = bodies_.back();
    bodies_[rb.slot_] = last;
    last->slot_ = rb.slot_;
    bodies_.pop_back();
    rb.slot_ = RigidBody::noSlot;
}

void PhysicsWorld::build(Collider& c) {
    dropFixtures(c, false);
    stillShapesEdited(c);
    GameObject& object = c.gameObject();
    RigidBody* carrier = carrierOf(object);
    if (carrier != c.rigid_) {
        if (c.rigid_ != nullptr) {
            std::erase(c.rigid_->attached_, &c);
            c.rigid_->massDirty_ = true;
        }
        c.rigid_ = carrier;
        if (carrier != nullptr) {
            carrier->attached_.push_back(&c);
        }
    }
    const Transform& t = object.transform();
    const Vec3 scale = t.lossyScale();
    ShapeMap map;
    map.a = scale.x;
    map.d = scale.y;
    if (carrier != nullptr) {
        if (c.ownBody_ != nullptr) {
            world_.DestroyBody(c.ownBody_);
            c.ownBody_ = nullptr;
        }
        c.body_ = carrier->body_;
        if (&carrier->gameObject() != &object) {
            map = relativeMap(object, carrier->gameObject());
        }
        carrier->massDirty_ = true;
    } else {
        Vec2 p = t.position().xy();
        float degrees = t.rotation();
        if (!finite(p, degrees)) {
            c.warnOnce("", "the object's position or rotation is not a finite number");
            p = c.builtPosition_;
            degrees = c.builtRotation_;
        }
        if (c.ownBody_ == nullptr) {
            b2BodyDef def;
            def.type = b2_staticBody;
            def.position = toB2(p);
            def.angle = degrees * degreesToRadians;
            c.ownBody_ = world_.CreateBody(&def);
        } else {
            c.ownBody_->SetTransform(toB2(p), degrees * degreesToRadians);
        }
        c.body_ = c.ownBody_;
        c.builtPosition_ = p;
        c.builtRotation_ = degrees;
    }
    c.builtScale_ = {scale.x, scale.y};
    c.builtMap_ = map;
    c.builtParent_ = object.parent();
    c.layer_ = object.layer();
    c.built_ = true;
    if (!finite(map)) {
        c.warnOnce("", "the object's scale is not a finite number; no collision");
        queueCheck(c);
        return;
    }
    const b2Filter filter = filterFor(c.layer_);
    c.makeShapes(map, [&](const b2Shape& shape) {
        b2FixtureDef def;
        def.shape = &shape;
        def.friction = c.friction_.value;
        def.restitution = c.restitution_.value;
        // Trigger areas add no mass.
        def.density = c.isTrigger_ ? 0.0f : 1.0f;
        def.isSensor = c.isTrigger_;
        def.filter = filter;
        def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
        c.fixtures_.push_back(c.body_->CreateFixture(&def));
    });
    if (carrier != nullptr && carrier->body_->GetType() == b2_dynamicBody) {
        carrier->body_->SetAwake(true);
    } else {
        wakeAround(c);
    }
    queueCheck(c);
}

void PhysicsWorld::dropFixtures(Collider& c, bool quiet) {
    if (c.fixtures_.empty()) {
        return;
    }
    forgetSweptBoxes(c);
    stillShapesEdited(c);
    if (quiet) {
        ++quiet_;
    }
    for (b2Fixture* f : c.fixtures_) {
        c.body_->DestroyFixture(f);
    }
    if (quiet) {
        --quiet_;
    }
    c.fixtures_.clear();
    if (c.rigid_ != nullptr) {
        c.rigid_->massDirty_ = true;
    }
}

// The thinnest solid part of the body (the least inward distance from a shape's centre to its
// edges) and the farthest reach from its centre of mass, for the continuous collision test.
void PhysicsWorld::measureShapes(RigidBody& rb, b2Vec2 centre) {
    float thinnest = std::numeric_limits<float>::max();
    float farthest = 0;
    for (b2Fixture* f = rb.box2dBody()->GetFixtureList(); f != nullptr; f = f->GetNext()) {
        if (f->IsSensor()) {
            continue;
        }
        const b2Shape* shape = f->GetShape();
        if (shape->GetType() == b2Shape::e_circle) {
            const auto* circle = static_cast<const b2CircleShape*>(shape);
            thinnest = std::min(thinnest, circle->m_radius);
            farthest = std::max(farthest, b2Distance(circle->m_p, centre) + circle->m_radius);
        } else if (shape->GetType() == b2Shape::e_polygon) {
            const auto* polygon = static_cast<const b2PolygonShape*>(shape);
            for (int32 i = 0; i < polygon->m_count; ++i) {
                thinnest = std::min(thinnest, b2Dot(polygon->m_normals[i],
                                                    polygon->m_vertices[i] - polygon->m_centroid));
                farthest = std::max(farthest, b2Distance(polygon->m_vertices[i], centre));
            }
        } else {
            thinnest = 0; // edges have no inside
        }
    }
    rb.thickness_ = thinnest == std::numeric_limits<float>::max() ? 0 : thinnest;
    rb.reach_ = farthest;
}

void PhysicsWorld::applyMass(RigidBody& rb) {
    rb.massDirty_ = false;
    b2Body* body = rb.body_;
    if (body == nullptr || body->GetType() != b2_dynamicBody) {
        return;
    }
    // The solid shapes set the centre and the spread of the mass; the component sets how much.
    float shapeMass = 0;
    float shapeInertia = 0;
    b2Vec2 centre(0, 0);
    for (b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
        if (f->GetDensity() <= 0) {
            continue;
        }
        b2MassData part;
        f->GetMassData(&part);
        shapeMass += part.mass;
        centre += part.mass * part.center;
        shapeInertia += part.I;
    }
    const float mass = rb.mass_.value;
    b2MassData data;
    data.mass = mass;
    float inertiaAboutCentre = mass * 0.1f; // no solid shape yet
    if (shapeMass > 0) {
        centre *= 1.0f / shapeMass;
        const float own = shapeInertia - shapeMass * b2Dot(centre, centre);
        if (own > 1e-9f) {
            inertiaAboutCentre = own * (mass / shapeMass);
        }
    } else {
        centre.SetZero();
    }
    data.center = centre;
    data.I = inertiaAboutCentre + mass * b2Dot(centre, centre);
    measureShapes(rb, centre);
    // Box2D takes the inertia about the body origin and subtracts again; far-off shapes can
    // round that to nothing, which it refuses.
    if (!(data.I - mass * b2Dot(centre, centre) > 0)) {
        data.I = 0;
    }
    body->SetMassData(&data);
}

void PhysicsWorld::queueCheck(Collider& c) {
    if (!c.checkQueued_) {
        c.checkQueued_ = true;
        checks_.emplace_back(&c);
    }
}

void PhysicsWorld::wakeAround(const Collider& c) {
    // Box2D leaves a sleeping body asleep when a static shape appears or moves into it. Only
    // sleeping bodies can need waking, and they are few: each is tested as a broad-phase query
    // of the shape's boxes would find it, without walking the whole tree for every moved shape.
    const std::span<const DynamicBody> sleeping = sleepingBodies();
    if (sleeping.empty()) {
        return;
    }
    b2AABB around = emptyBox();
    for (const b2Fixture* f : c.fixtures_) {
        for (int32 i = 0; i < FixtureProxies::count(*f); ++i) {
            around.Combine(f->GetAABB(i));
        }
    }
    // Sorted by left edges: only those starting at most the widest one's width to the left can
    // reach the box (a unit more, against rounding).
    auto it =
        std::lower_bound(sleeping.begin(), sleeping.end(), around.lowerBound.x - sleeperWidth_ - 1,
                         [](const DynamicBody& d, float x) { return d.box.lowerBound.x < x; });
    for (; it != sleeping.end() && it->box.lowerBound.x <= around.upperBound.x; ++it) {
        b2Body* body = it->body;
        if (body->IsAwake() || !b2TestOverlap(it->box, around)) {
            continue;
        }
        for (b2Fixture* f : c.fixtures_) {
            for (int32 i = 0; i < f->GetShape()->GetChildCount() && !body->IsAwake(); ++i) {
                if (proxiesOverlap(world_, *body, f->GetAABB(i))) {
                    body->SetAwake(true);
                }
            }
        }
    }
}

const std::vector<PhysicsWorld::DynamicBody>& PhysicsWorld::dynamicBodies() {
    if (dynamicBodiesKept_) {
        return dynamicBodies_;
    }
    dynamicBodies_.clear();
    const b2BroadPhase& broadPhase = world_.GetContactManager().m_broadPhase;
    for (RigidBody* rb : bodies_) {
        b2Body* body = rb->body_;
        if (body->GetType() != b2_dynamicBody) {
            continue;
        }
        // Around all of its broad-phase boxes, to pass over it at one test.
        DynamicBody dynamic{body, emptyBox()};
        for (const b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
            const b2FixtureProxy* proxies = FixtureProxies::begin(*f);
            for (int32 i = 0; i < FixtureProxies::count(*f); ++i) {
                dynamic.box.Combine(broadPhase.GetFatAABB(proxies[i].proxyId));
            }
        }
        dynamicBodies_.push_back(dynamic);
    }
    const auto awake =
        std::stable_partition(dynamicBodies_.begin(), dynamicBodies_.end(),
                              [](const DynamicBody& dynamic) { return !dynamic.body->IsAwake(); });
    sleepingBodies_ = static_cast<std::size_t>(awake - dynamicBodies_.begin());
    std::sort(dynamicBodies_.begin(), awake, [](const DynamicBody& x, const DynamicBody& y) {
        return x.box.lowerBound.x < y.box.lowerBound.x;
    });
    sleeperWidth_ = 0;
    for (auto it = dynamicBodies_.begin(); it != awake; ++it) {
        sleeperWidth_ = std::max(sleeperWidth_, it->box.upperBound.x - it->box.lowerBound.x);
    }
    dynamicBodiesKept_ = syncingColliders_;
    return dynamicBodies_;
}

std::span<const PhysicsWorld::DynamicBody> PhysicsWorld::sleepingBodies() {
    return std::span(dynamicBodies()).first(sleepingBodies_);
}

// ---- the step ----

void PhysicsWorld::physicsStep(float seconds) {
    if (!(seconds > 0)) {
        return;
    }
    flush();
    for (RigidBody* body : bodies_) {
        syncBody(*body, seconds);
    }
    // No body moves, falls asleep, comes or goes while the colliders follow their objects.
    syncingColliders_ = true;
    for (Collider* c : colliders_) {
        syncCollider(*c);
    }
    syncingColliders_ = dynamicBodiesKept_ = false;
    if (newPairsPending_) {
        // What SetTransform would have had the step do first.
        const_cast<b2ContactManager&>(world_.GetContactManager()).FindNewContacts();
        newPairsPending_ = false;
    }
    for (RigidBody* body : bodies_) {
        if (body->massDirty_) {
            applyMass(*body);
        }
    }
    // Continuous collision costs a time-of-impact search per contact: only on steps when some
    // body could pass through something thin.
    world_.SetContinuousPhysics(anythingFast(seconds));
    carryRiders();
    world_.Step(seconds, velocityIterations, positionIterations);
    writeBack();
    dispatch();
}

bool PhysicsWorld::anythingFast(float seconds) const {
    const float fall = world_.GetGravity().Length() * seconds;
    for (const RigidBody* rb : bodies_) {
        const b2Body* body = rb->body_;
        if (body->GetType() == b2_staticBody || !body->IsAwake()) {
            continue;
        }
        const float speed = body->GetLinearVelocity().Length() +
                            std::abs(body->GetGravityScale()) * fall +
                            std::abs(body->GetAngularVelocity()) * rb->reach_;
        if (speed * seconds > 0.5f * rb->thickness_) {
            return true;
        }
    }
    return false;
}

void PhysicsWorld::syncBody(RigidBody& rb, float seconds) {
    Transform& t = rb.transform();
    if (t.localPosition().x == rb.writtenPosition_.x &&
        t.localPosition().y == rb.writtenPosition_.y && t.localRotation() == rb.writtenRotation_) {
        return;
    }
    // Code moved the object since the last step.
    rb.writtenPosition_ = t.localPosition();
    rb.writtenRotation_ = t.localRotation();
    const Vec2 p = t.position().xy();
    const float degrees = t.rotation();
    const float angle = degrees * degreesToRadians;
    b2Body* body = rb.body_;
    if (!finite(p, degrees)) {
        // Put the object back where the body is rather than spread the bad number.
        Log::line("object '" + rb.gameObject().name() +
                  "': position or rotation is not a finite number; kept the body's pose");
        const b2Vec2 at = body->GetPosition();
        t.setPosition({at.x, at.y, t.position().z});
        t.setRotation(body->GetAngle() / degreesToRadians);
        rb.writtenPosition_ = t.localPosition();
        rb.writtenRotation_ = t.localRotation();
        return;
    }
    const bool kinematic = body->GetType() == b2_kinematicBody;
    if (kinematic) {
        const b2Vec2 move = toB2(p) - body->GetPosition();
        const float turn = angle - body->GetAngle();
        if (move.Length() <= sweepLimit && std::abs(turn) <= b2_pi) {
            rb.sweeping_ = true;
            rb.sweepLinear_ = body->GetLinearVelocity();
            rb.sweepAngular_ = body->GetAngularVelocity();
            body->SetLinearVelocity(rb.sweepLinear_ + (1.0f / seconds) * move);
            body->SetAngularVelocity(rb.sweepAngular_ + turn / seconds);
            return;
        }
    }
    body->SetTransform(toB2(p), angle);
    body->SetAwake(true);
    rb.previous_ = rb.current_ = p;
    rb.previousRotation_ = rb.currentRotation_ = degrees;
    if (kinematic) {
        for (Collider* c : rb.attached_) {
            queueCheck(*c);
        }
    }
}

namespace {

template <class T> bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

} // namespace

bool PhysicsWorld::samePose(Collider& c) {
    bool same = c.poseKept_;
    const GameObject* o = &c.gameObject();
    for (Collider::PoseLink& link : c.syncedPose_) {
        if (o == nullptr) {
            if (link.object == nullptr) {
                break; // the links past it were emptied with it
            }
            same = false;
            link = {};
            continue;
        }
        const std::uint64_t stamp = o->transform().poseStamp();
        if (link.object != o || link.stamp != stamp) {
            same = false;
            link = {o, stamp};
        }
        o = o->parent();
    }
    c.poseKept_ = o == nullptr;
    return same && c.poseKept_;
}

void PhysicsWorld::syncCollider(Collider& c) {
    if (!c.built_) {
        return;
    }
    if (samePose(c) && c.gameObject().layer() == c.layer_) {
        return;
    }
    syncMovedCollider(c);
}

bool PhysicsWorld::reshapeOwnBody(Collider& c, Vec3 scale) {
    // An enemy turning round mirrors its shapes: kept fixtures keep Box2D's contacts and the
    // trigger checks' entries, where new ones would be made and gathered again.
    ShapeMap map;
    map.a = scale.x;
    map.d = scale.y;
    const Transform& t = c.gameObject().transform();
    const Vec2 p = t.position().xy();
    const float degrees = t.rotation();
    if (!finite(map) || !finite(p, degrees)) {
        return false;
    }
    std::vector<std::variant<b2CircleShape, b2PolygonShape, b2EdgeShape>> shapes;
    bool sameKinds = true;
    c.makeShapes(map, [&](const b2Shape& shape) {
        const std::size_t i = shapes.size();
        sameKinds =
            sameKinds && i < c.fixtures_.size() && c.fixtures_[i]->GetType() == shape.GetType();
        if (!sameKinds) {
            return;
        }
        switch (shape.GetType()) {
        case b2Shape::e_circle:
            shapes.emplace_back(static_cast<const b2CircleShape&>(shape));
            break;
        case b2Shape::e_polygon:
            shapes.emplace_back(static_cast<const b2PolygonShape&>(shape));
            break;
        case b2Shape::e_edge:
            shapes.emplace_back(static_cast<const b2EdgeShape&>(shape));
            break;
        default:
            sameKinds = false; // a chain owns its vertices: made anew
        }
    });
    if (!sameKinds || shapes.size() != c.fixtures_.size()) {
        return false;
    }
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        b2Shape* old = c.fixtures_[i]->GetShape();
        std::visit(
            [&](const auto& shape) { *static_cast<std::decay_t<decltype(shape)>*>(old) = shape; },
            shapes[i]);
    }
    forgetSweptBoxes(c);
    // Puts every proxy's box round its new shape.
    c.ownBody_->SetTransform(toB2(p), degrees * degreesToRadians);
    c.builtScale_ = {scale.x, scale.y};
    c.builtMap_ = map;
    c.builtPosition_ = p;
    c.builtRotation_ = degrees;
    if (!c.stillMoves_) {
        stillShapesEdited(c);
    }
    wakeAround(c);
    queueCheck(c);
    return true;
}

void PhysicsWorld::syncMovedCollider(Collider& c) {
    GameObject& object = c.gameObject();
    if (object.layer() != c.layer_) {
        c.layer_ = object.layer();
        const b2Filter filter = filterFor(c.layer_);
        for (b2Fixture* f : c.fixtures_) {
            f->SetFilterData(filter);
        }
        queueCheck(c);
        if (c.rigid_ != nullptr) {
            c.rigid_->body_->SetAwake(true);
        } else {
            wakeAround(c);
        }
    }
    if (object.parent() != c.builtParent_) {
        build(c);
        return;
    }
    const Transform& t = object.transform();
    const Vec3 scale = t.lossyScale();
    const bool rescaled = scale.x != c.builtScale_.x || scale.y != c.builtScale_.y;
    if (c.rigid_ == nullptr) {
        if (rescaled) {
            if (!reshapeOwnBody(c, scale)) {
                build(c);
            }
            return;
        }
        const Vec2 p = t.position().xy();
        const float degrees = t.rotation();
        if (!finite(p, degrees)) {
            c.warnOnce("", "the object's position or rotation is not a finite number");
        } else if (!(p == c.builtPosition_) || degrees != c.builtRotation_) {
            moveOwnBody(c, toB2(p), degrees * degreesToRadians);
            c.builtPosition_ = p;
            c.builtRotation_ = degrees;
            wakeAround(c);
            queueCheck(c);
        }
    } else if (&c.rigid_->gameObject() == &object) {
        if (rescaled) {
            build(c);
        }
    } else if (!relativeMap(object, c.rigid_->gameObject()).near(c.builtMap_)) {
        build(c);
    }
}

namespace {

// What Box2D's tree takes as a step's motion: its box reaches four of them ahead.
b2Vec2 lookAhead(b2Vec2 step) {
    constexpr float stepsAhead = 64;
    constexpr float farthest = 2;
    const float length = step.Length();
    if (length * stepsAhead <= farthest) {
        return (stepsAhead / 4) * step;
    }
    return (farthest / (4 * length)) * step;
}

} // namespace

void PhysicsWorld::moveOwnBody(Collider& c, b2Vec2 position, float angle) {
    b2Body& body = *c.ownBody_;
    const b2Transform from = body.GetTransform();
    // Most moves keep the angle: its sine and cosine are those of the pose before.
    const b2Transform to(position, angle == body.GetAngle() ? from.q : b2Rot(angle));
    // A jump (a respawn, a teleport) would stretch the box across the whole way.
    constexpr float longestSweep = 1;
    if (b2DistanceSquared(from.p, to.p) >= longestSweep * longestSweep) {
        body.SetTransform(position, angle);
        return;
    }
    setStaticPose(body, to, angle);
    b2BroadPhase& broadPhase = const_cast<b2BroadPhase&>(world_.GetContactManager().m_broadPhase);
    b2DynamicTree& tree = broadPhase.*memberOf(BroadPhaseTree{});
    for (b2Fixture* f : c.fixtures_) {
        const b2Shape& shape = *f->GetShape();
        auto* proxies = const_cast<b2FixtureProxy*>(FixtureProxies::begin(*f));
        for (int32 i = 0; i < FixtureProxies::count(*f); ++i) {
            b2FixtureProxy& proxy = proxies[i];
            const b2AABB before = shapeBox(proxy, from);
            b2AABB after;
            shape.ComputeAABB(&after, to, proxy.childIndex);
            sweptBox(proxy.proxyId) = {to, after};
            proxy.aabb.Combine(before, after);
            // Box2D would take the shape out of the tree once its box lags far behind; left
            // where it is until it leaves, a box reaching well ahead is put back seldom.
            if (tree.GetFatAABB(proxy.proxyId).Contains(proxy.aabb)) {
                continue;
            }
            tree.MoveProxy(proxy.proxyId, proxy.aabb,
                           lookAhead(after.GetCenter() - before.GetCenter()));
            if (nearDynamicBody(tree.GetFatAABB(proxy.proxyId))) {
                broadPhase.TouchProxy(proxy.proxyId);
                newPairsPending_ = true;
            } else {
                tree.ClearMoved(proxy.proxyId);
            }
        }
    }
}

PhysicsWorld::SweptBox& PhysicsWorld::sweptBox(int32 proxyId) {
    const auto slot = static_cast<std::size_t>(proxyId);
    if (slot >= sweptBoxes_.size()) {
        sweptBoxes_.resize(slot + 1);
    }
    return sweptBoxes_[slot];
}

b2AABB PhysicsWorld::shapeBox(const b2FixtureProxy& proxy, const b2Transform& pose) {
    const SweptBox& swept = sweptBox(proxy.proxyId);
    if (sameBits(swept.pose, pose)) {
        return swept.box;
    }
    b2AABB box;
    proxy.fixture->GetShape()->ComputeAABB(&box, pose, proxy.childIndex);
    return box;
}

void PhysicsWorld::forgetSweptBoxes(const Collider& c) {
    for (const b2Fixture* f : c.fixtures_) {
        const b2FixtureProxy* proxies = FixtureProxies::begin(*f);
        for (int32 i = 0; i < FixtureProxies::count(*f); ++i) {
            sweptBox(proxies[i].proxyId) = {};
        }
    }
}

bool PhysicsWorld::nearDynamicBody(const b2AABB& box) {
    const std::vector<DynamicBody>& dynamic = dynamicBodies();
    return std::any_of(dynamic.begin(), dynamic.end(),
                       [&](const DynamicBody& d) { return b2TestOverlap(d.box, box); });
}

void PhysicsWorld::carryRiders() {
    std::vector<RigidBody*> carried;
    for (b2Contact* c = world_.GetContactList(); c != nullptr; c = c->GetNext()) {
        b2Fixture* fa = c->GetFixtureA();
        b2Fixture* fb = c->GetFixtureB();
        if (!c->IsTouching() || !c->IsEnabled() || fa->IsSensor() || fb->IsSensor()) {
            continue;
        }
        b2Body* a = fa->GetBody();
        b2Body* b = fb->GetBody();
        b2Body* carrier = nullptr;
        b2Body* rider = nullptr;
        float towardRider = 1; // the manifold's normal points from A to B
        if (a->GetType() == b2_kinematicBody && b->GetType() == b2_dynamicBody) {
            carrier = a;
            rider = b;
        } else if (b->GetType() == b2_kinematicBody && a->GetType() == b2_dynamicBody) {
            carrier = b;
            rider = a;
            towardRider = -1;
        } else {
            continue;
        }
        b2WorldManifold manifold;
        c->GetWorldManifold(&manifold);
        // Only what rests on top rides; a body pushed from the side is left to the contact.
        constexpr float standing = 0.7f;
        auto* rb = reinterpret_cast<RigidBody*>(rider->GetUserData().pointer);
        if (rb == nullptr || towardRider * manifold.normal.y < standing ||
            std::find(carried.begin(), carried.end(), rb) != carried.end()) {
            continue;
        }
        const b2Vec2 v = carrier->GetLinearVelocityFromWorldPoint(rider->GetWorldCenter());
        const b2Vec2 own = rb->velocitySet_ ? rider->GetLinearVelocity()
                                            : rider->GetLinearVelocity() - rb->carried_;
        rider->SetLinearVelocity(own + v);
        rider->SetAwake(true);
        rb->carried_ = v;
        carried.push_back(rb);
    }
    // Those that stepped off keep the speed they had, as a body leaving a cart does.
    for (RigidBody* rb : riders_) {
        if (std::find(carried.begin(), carried.end(), rb) == carried.end()) {
            rb->carried_ = {0, 0};
        }
    }
    riders_ = std::move(carried);
    for (RigidBody* rb : bodies_) {
        rb->velocitySet_ = false;
    }
}

void PhysicsWorld::writeBack() {
    for (RigidBody* rb : bodies_) {
        b2Body* body = rb->body_;
        if (rb->sweeping_) {
            body->SetLinearVelocity(rb->sweepLinear_);
            body->SetAngularVelocity(rb->sweepAngular_);
            rb->sweeping_ = false;
        }
        rb->previous_ = rb->current_;
        rb->previousRotation_ = rb->currentRotation_;
        const b2Vec2 p = body->GetPosition();
        const float degrees = body->GetAngle() / degreesToRadians;
        if (p.x == rb->current_.x && p.y == rb->current_.y && degrees == rb->currentRotation_) {
            continue;
        }
        rb->current_ = {p.x, p.y};
        rb->currentRotation_ = degrees;
        Transform& t = rb->transform();
        if (rb->gameObject().parent() == nullptr) {
            t.setLocalPosition({p.x, p.y, t.localPosition().z});
            t.setLocalRotation(degrees);
        } else {
            t.setPosition({p.x, p.y, t.position().z});
            t.setRotation(degrees);
        }
        rb->writtenPosition_ = t.localPosition();
        rb->writtenRotation_ = t.localRotation();
        if (body->GetType() == b2_kinematicBody) {
            for (Collider* c : rb->attached_) {
                queueCheck(*c);
            }
        }
    }
}

} // namespace bb
