/*
 * Answers segment, circle and point queries against the Box2D world and delivers taps to
 * components. The queries first flush, directly or through the query they call, so that colliders
 * marked dirty have up-to-date fixtures before the broad phase is searched. Candidates come from
 * broad-phase boxes, are narrowed by layer mask and then tested against the exact shape. Where
 * several colliders match an overlap query, the creation serial decides the order or the single
 * winner, so results do not depend on tree order. Single-result overlaps and linecasts on a few
 * layers also use per-layer collider lists, rebuilt only when colliders or layers change.
 */
#include "engine/core/World.h"
#include "engine/physics/Box2dLookups.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/ShapeOverlap.h"

#include <algorithm>
#include <array>
#include <bit>

// Segment, circle and point tests, and taps on the world.

namespace bb {

using namespace physics_internal;

namespace {

/// The earliest-created collider on the mask's layers with a shape passing `test` among those
/// whose broad-phase box touches `box`. A few layers are read from their collider lists: the
/// tree's boxes overlap widely around long strips of ground, so walking it costs more.
template <class Test>
Collider* lowestOverlapping(const b2World& world,
                            const std::array<std::vector<Collider*>, 32>& byLayer,
                            const b2AABB& box, LayerMask mask, Test&& test) {
    Collider* lowest = nullptr;
    // Checked before the shape test in both paths, so a collider that could not win anyway costs
    // one integer comparison instead of a geometry test.
    const auto below = [&lowest](const Collider* c) {
        return lowest == nullptr || c->serial() < lowest->serial();
    };
    if (mask.bits == allLayers.bits) {
        queryProxies(world, box, [&](const b2FixtureProxy& proxy) {
            Collider* c = colliderOf(proxy.fixture);
            if (c != nullptr && mask.contains(c->gameObject().layer()) && below(c) && test(proxy)) {
                lowest = c;
            }
        });
        return lowest;
    }
    const b2BroadPhase& broadPhase = world.GetContactManager().m_broadPhase;
    // Uses the same fat boxes the tree holds, so this path picks its candidates as the tree walk
    // does. One passing shape is enough for the whole collider.
    const auto anyShapePasses = [&](const Collider& c) {
        for (const b2Fixture* f : c.fixtures()) {
            const b2FixtureProxy* proxies = FixtureProxies::begin(*f);
            for (int32 i = 0; i < FixtureProxies::count(*f); ++i) {
                if (b2TestOverlap(broadPhase.GetFatAABB(proxies[i].proxyId), box) &&
                    test(proxies[i])) {
                    return true;
                }
            }
        }
        return false;
    };
    // Visits the set bits from lowest to highest: with bits 10100, countr_zero gives layer 2,
    // clearing the lowest bit leaves 10000, which gives layer 4, and clearing that ends the loop.
    // An empty mask visits nothing and yields null.
    for (std::uint32_t bits = mask.bits; bits != 0; bits &= bits - 1) {
        for (Collider* c : byLayer[static_cast<std::size_t>(std::countr_zero(bits))]) {
            if (below(c) && anyShapePasses(*c)) {
                lowest = c;
            }
        }
    }
    return lowest;
}

// The centre goes into the shape itself, so with the identity transform the circle already lies in
// world coordinates. The caller supplies the b2CircleShape and keeps it in scope while the placed
// shape is used.
PlacedShape placedCircle(b2CircleShape& circle, Vec2 centre, float radius) {
    circle.m_p = toB2(centre);
    circle.m_radius = radius;
    b2Transform identity;
    identity.SetIdentity();
    return place(circle, 0, identity);
}

bool overlapsPlaced(const PlacedShape& placed, const b2FixtureProxy& proxy) {
    return shapesOverlap(placed, *proxy.fixture->GetShape(), proxy.childIndex,
                         proxy.fixture->GetBody()->GetTransform());
}

} // namespace

// The cache key pairs this world's count of collider edits with the layer change counter of
// GameObject; a difference in either one rebuilds all the lists. Disabling a collider moves the
// last one into its slot, so the lists are not in serial order and callers must compare serials
// themselves. Colliders on layers outside 0 to 31 are left out.
const std::array<std::vector<Collider*>, 32>& PhysicsWorld::collidersByLayer() {
    const std::pair<std::uint64_t, std::uint64_t> now{colliderEdits_, GameObject::layerChanges()};
    if (byLayerAt_ != now) {
        byLayerAt_ = now;
        for (auto& list : byLayer_) {
            list.clear();
        }
        for (Collider* c : colliders_) {
            const int layer = c->gameObject().layer();
            if (layer >= 0 && layer < static_cast<int>(byLayer_.size())) {
                byLayer_[static_cast<std::size_t>(layer)].push_back(c);
            }
        }
    }
    return byLayer_;
}

// A cheap rejection test on boxes alone: false means nothing on these layers can be in the box,
// while true only means that an exact test is worth making. It does not flush, so the caller must
// have done so.
bool PhysicsWorld::anyOnLayersNear(LayerMask mask, const b2AABB& box) {
    const auto& byLayer = collidersByLayer();
    for (std::uint32_t bits = mask.bits; bits != 0; bits &= bits - 1) {
        for (const Collider* c : byLayer[static_cast<std::size_t>(std::countr_zero(bits))]) {
            for (const b2Fixture* f : c->fixtures_) {
                if (proxiesOverlap(world_, *f, box)) {
                    return true;
                }
            }
        }
    }
    return false;
}

// Gives the nearest hit from a to b, or a hit with a null collider. The steps run from cheap to
// dear: layer boxes, then shapes holding the start point, then the ray cast.
RaycastHit PhysicsWorld::linecast(Vec2 a, Vec2 b, LayerMask mask) {
    flush();
    RaycastHit hit;
    // A test for a few layers (an enemy looking for the hero) mostly has nothing on them near
    // the segment; the colliders of those layers tell so without walking the tree twice.
    constexpr float margin = 1e-4f;
    // The margin keeps the box from being flat when the segment is level or upright: from (0, 2)
    // to (5, 2) it spans y from 1.9999 to 2.0001.
    b2AABB around;
    around.lowerBound.Set(std::min(a.x, b.x) - margin, std::min(a.y, b.y) - margin);
    around.upperBound.Set(std::max(a.x, b.x) + margin, std::max(a.y, b.y) + margin);
    if (mask.bits != allLayers.bits && !anyOnLayersNear(mask, around)) {
        return hit;
    }
    const b2Vec2 start = toB2(a);
    // Box2D's ray cast misses a shape that holds the start point: test that point first.
    Collider* inside = nullptr;
    queryProxies(world_, boxAround(a, margin), [&](const b2FixtureProxy& proxy) {
        Collider* c = colliderOf(proxy.fixture);
        if (c == nullptr || !mask.contains(c->gameObject().layer())) {
            return;
        }
        if ((inside == nullptr || c->serial_ < inside->serial_) &&
            proxy.fixture->TestPoint(start)) {
            inside = c;
        }
    });
    const Vec2 along = b - a;
    const float length = along.length();
    if (inside != nullptr) {
        hit.collider = inside;
        hit.point = a;
        // A start inside a shape has no surface to take a normal from, so it points back along the
        // segment: from (0, 0) to (4, 0) it is (-1, 0). When both ends coincide it stays zero,
        // which avoids a division by zero.
        hit.normal = length > 0 ? along * (-1 / length) : Vec2{};
        hit.fraction = 0;
        return hit;
    }
    // Comes after the start point test, so a segment of no length still finds a shape that holds
    // the point. The negated comparison also catches a NaN length.
    if (!(length > 1e-6f)) {
        return hit; // Box2D refuses a ray without a direction
    }
    struct Nearest : b2RayCastCallback {
        LayerMask mask;
        RaycastHit* hit;
        float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal,
                            float fraction) override {
            Collider* c = colliderOf(f);
            if (c == nullptr || !mask.contains(c->gameObject().layer())) {
                return -1; // look past it
            }
            // Box2D reports fixtures in no particular order, so a nearer one may come later.
            // Returning the fraction clips the ray there: after a hit at 0.4 of the way, a shape
            // at 0.7 is no longer of interest.
            if (hit->collider == nullptr || fraction < hit->fraction) {
                *hit = {c, {point.x, point.y}, {normal.x, normal.y}, fraction};
            }
            return fraction; // only nearer hits from here on
        }
    } nearest;
    nearest.mask = mask;
    nearest.hit = &hit;
    world_.RayCast(&nearest, start, toB2(b));
    return hit;
}

std::vector<Collider*> PhysicsWorld::overlapCircleAll(Vec2 centre, float radius, LayerMask mask) {
    flush();
    std::vector<Collider*> found;
    // Zero, negative and NaN radii all fail this comparison and become a point query.
    if (!(radius > 0)) {
        return overlapPointAll(centre, mask);
    }
    b2CircleShape circle;
    const PlacedShape placed = placedCircle(circle, centre, radius);
    queryProxies(world_, placed.box, [&](const b2FixtureProxy& proxy) {
        Collider* c = colliderOf(proxy.fixture);
        if (c != nullptr && mask.contains(c->gameObject().layer()) &&
            overlapsPlaced(placed, proxy)) {
            found.push_back(c);
        }
    });
    // A collider with several fixtures or child shapes is pushed once for each that overlaps.
    // Sorting by serial brings those repeats together, which std::unique needs because it removes
    // only neighbouring duplicates.
    std::sort(found.begin(), found.end(),
              [](const Collider* x, const Collider* y) { return x->serial() < y->serial(); });
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

Collider* PhysicsWorld::overlapCircle(Vec2 centre, float radius, LayerMask mask) {
    if (!(radius > 0)) {
        return overlapPoint(centre, mask);
    }
    flush();
    b2CircleShape circle;
    const PlacedShape placed = placedCircle(circle, centre, radius);
    return lowestOverlapping(
        world_, collidersByLayer(), placed.box, mask,
        [&placed](const b2FixtureProxy& proxy) { return overlapsPlaced(placed, proxy); });
}

// The small box only gathers candidates; TestPoint decides on the exact point. Box2D's edge and
// chain shapes have no inside, so TestPoint is false for them.
std::vector<Collider*> PhysicsWorld::overlapPointAll(Vec2 point, LayerMask mask) {
    flush();
    std::vector<Collider*> found;
    const b2Vec2 p = toB2(point);
    queryProxies(world_, boxAround(point, 1e-4f), [&](const b2FixtureProxy& proxy) {
        Collider* c = colliderOf(proxy.fixture);
        if (c != nullptr && mask.contains(c->gameObject().layer()) && proxy.fixture->TestPoint(p)) {
            found.push_back(c);
        }
    });
    std::sort(found.begin(), found.end(),
              [](const Collider* x, const Collider* y) { return x->serial() < y->serial(); });
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

Collider* PhysicsWorld::overlapPoint(Vec2 point, LayerMask mask) {
    flush();
    const b2Vec2 p = toB2(point);
    return lowestOverlapping(
        world_, collidersByLayer(), boxAround(point, 1e-4f), mask,
        [p](const b2FixtureProxy& proxy) { return proxy.fixture->TestPoint(p); });
}

// Each body appears once, in the order of its earliest-created collider found. Colliders without
// an attached body are skipped.
std::vector<RigidBody*> PhysicsWorld::bodiesInCircle(Vec2 centre, float radius, LayerMask mask) {
    std::vector<RigidBody*> bodies;
    for (Collider* c : overlapCircleAll(centre, radius, mask)) {
        RigidBody* body = c->attachedRigidBody();
        if (body != nullptr && std::find(bodies.begin(), bodies.end(), body) == bodies.end()) {
            bodies.push_back(body);
        }
    }
    return bodies;
}

// Returns how many distinct objects were active when their turn came, whether or not a component
// reacted. An object with two colliders under the point is tapped once.
int PhysicsWorld::tap(Vec2 worldPoint) {
    std::vector<Ref<GameObject>> objects;
    for (Collider* c : overlapPointAll(worldPoint)) {
        Ref<GameObject> o(&c->gameObject());
        if (std::find(objects.begin(), objects.end(), o) == objects.end()) {
            objects.push_back(o);
        }
    }
    int tapped = 0;
    // An earlier onTapped may have destroyed or deactivated an object further down the list, so
    // its state is checked now rather than when it was gathered.
    for (const auto& ref : objects) {
        GameObject* o = ref.get();
        if (o == nullptr || o->destroyed() || !o->activeInHierarchy()) {
            continue;
        }
        ++tapped;
        // The components are copied into references first, since onTapped may add or remove
        // components while the loop runs. Each is checked again just before its call, which also
        // stops the loop's remaining calls once the object is destroyed.
        std::vector<Ref<Component>> targets;
        for (const auto& c : o->components()) {
            targets.emplace_back(c.get());
        }
        for (const auto& t : targets) {
            Component* c = t.get();
            if (c != nullptr && c->isActiveAndEnabled() && !c->gameObject().destroyed()) {
                c->onTapped();
            }
        }
    }
    return tapped;
}

// ---- static helpers ----

RaycastHit Physics::linecast(World& world, Vec2 a, Vec2 b, LayerMask mask) {
    // PhysicsWorld::of creates the module if the world has none yet, so these helpers work without
    // an earlier installPhysics.
    return PhysicsWorld::of(world).linecast(a, b, mask);
}

Collider* Physics::overlapCircle(World& world, Vec2 centre, float radius, LayerMask mask) {
    return PhysicsWorld::of(world).overlapCircle(centre, radius, mask);
}

std::vector<Collider*> Physics::overlapCircleAll(World& world, Vec2 centre, float radius,
                                                 LayerMask mask) {
    return PhysicsWorld::of(world).overlapCircleAll(centre, radius, mask);
}

Collider* Physics::overlapPoint(World& world, Vec2 point, LayerMask mask) {
    return PhysicsWorld::of(world).overlapPoint(point, mask);
}

} // namespace bb
