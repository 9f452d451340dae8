#pragma once

// Box2D lookups shared by the physics module's files; not for use outside engine/physics.

#include "engine/core/Math.h"
#include "engine/physics/Collider.h"

#include <box2d/box2d.h>

namespace bb::physics_internal {

inline b2Vec2 toB2(Vec2 v) {
    return {v.x, v.y};
}

inline Collider* colliderOf(const b2Fixture* f) {
    // Box2D offers no const access to the user data.
    return reinterpret_cast<Collider*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}

// Box2D's own world query drops the child index of chain edges; the broad phase keeps it.
template <class F> void queryProxies(const b2World& world, const b2AABB& box, F&& visit) {
    const b2BroadPhase& broadPhase = world.GetContactManager().m_broadPhase;
    struct Visitor {
        const b2BroadPhase& broadPhase;
        F& visit;
        bool QueryCallback(int32 proxyId) {
            visit(*static_cast<const b2FixtureProxy*>(broadPhase.GetUserData(proxyId)));
            return true;
        }
    } visitor{broadPhase, visit};
    broadPhase.Query(&visitor, box);
}

// Box2D keeps a fixture's broad-phase proxies to itself; member pointers formed in a derived
// class reach them.
struct FixtureProxies : b2Fixture {
    static const b2FixtureProxy* begin(const b2Fixture& f) {
        return f.*(&FixtureProxies::m_proxies);
    }
    static int32 count(const b2Fixture& f) { return f.*(&FixtureProxies::m_proxyCount); }
};

/// Whether a broad-phase query of the box would visit one of the fixture's proxies: the test
/// the tree makes against the enlarged box it holds for each.
inline bool proxiesOverlap(const b2World& world, const b2Fixture& f, const b2AABB& box) {
    const b2BroadPhase& broadPhase = world.GetContactManager().m_broadPhase;
    const b2FixtureProxy* proxies = FixtureProxies::begin(f);
    for (int32 i = 0; i < FixtureProxies::count(f); ++i) {
        if (b2TestOverlap(broadPhase.GetFatAABB(proxies[i].proxyId), box)) {
            return true;
        }
    }
    return false;
}

/// The same for any fixture of the body.
inline bool proxiesOverlap(const b2World& world, const b2Body& body, const b2AABB& box) {
    for (const b2Fixture* f = body.GetFixtureList(); f != nullptr; f = f->GetNext()) {
        if (proxiesOverlap(world, *f, box)) {
            return true;
        }
    }
    return false;
}

inline b2AABB boxAround(Vec2 centre, float halfExtent) {
    b2AABB box;
    box.lowerBound.Set(centre.x - halfExtent, centre.y - halfExtent);
    box.upperBound.Set(centre.x + halfExtent, centre.y + halfExtent);
    return box;
}

} // namespace bb::physics_internal
