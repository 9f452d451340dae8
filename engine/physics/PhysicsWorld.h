#pragma once

#include "engine/core/EngineModule.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/physics/LayerMatrix.h"
#include "engine/physics/ShapeOverlap.h"

#include <array>
#include <box2d/box2d.h>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

namespace bb {

class Collider;
class Component;
class GameObject;
class RigidBody;
class World;

/// What a segment test hit. Empty (false) when it hit nothing. The collider pointer is valid
/// for the current frame only; keep a Ref<Collider> to hold on to it.
struct RaycastHit {
    Collider* collider = nullptr;
    Vec2 point{};
    /// Facing back along the segment when it starts inside the collider.
    Vec2 normal{};
    /// 0 at the segment's start, 1 at its end.
    float fraction = 0;
    explicit operator bool() const { return collider != nullptr; }
};

/// Every physics layer.
inline constexpr LayerMask allLayers{~0u};

/// The physics engine module: owns the Box2D world, steps it at the fixed step with fixed
/// iterations, keeps rigid bodies and colliders in step with their objects, reports trigger
/// enter and leave and collision enter to the components of both objects after each step, and
/// answers segment, circle and point tests. Reach it with `world.module<PhysicsWorld>()` or
/// `PhysicsWorld::of(world)`.
class PhysicsWorld : public EngineModule {
  public:
    static constexpr int velocityIterations = 8;
    static constexpr int positionIterations = 3;

    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The world's physics module; a world built without the engine modules gets one here.
    static PhysicsWorld& of(World& world);

    /// One fixed step: sync transforms to bodies, simulate, write poses back, report contacts.
    void physicsStep(float seconds) override;

    Vec2 gravity() const;
    /// Default (0, -9.81). Wakes every body.
    void setGravity(Vec2 gravity);

    const LayerMatrix& layerMatrix() const { return matrix_; }

    /// The nearest collider, solid or trigger, on the segment from a to b, including one that
    /// contains a (reported at fraction 0, at a). Chain edges are hit from either side.
    RaycastHit linecast(Vec2 a, Vec2 b, LayerMask mask = allLayers);
    /// The earliest-created collider overlapping the circle, or null.
    Collider* overlapCircle(Vec2 centre, float radius, LayerMask mask = allLayers);
    /// Every collider overlapping the circle, earliest-created first.
    std::vector<Collider*> overlapCircleAll(Vec2 centre, float radius, LayerMask mask = allLayers);
    /// The earliest-created collider containing the point, or null. Chains contain nothing.
    Collider* overlapPoint(Vec2 point, LayerMask mask = allLayers);
    std::vector<Collider*> overlapPointAll(Vec2 point, LayerMask mask = allLayers);
    /// The rigid bodies with a collider overlapping the circle, each once.
    std::vector<RigidBody*> bodiesInCircle(Vec2 centre, float radius, LayerMask mask = allLayers);
    /// A pointer press on the world: calls onTapped on the live components of every object
    /// with a collider under the point. Returns how many objects were tapped.
    int tap(Vec2 worldPoint);

    /// The Box2D world, for what the API above does not cover.
    b2World& box2d() { return world_; }
    std::size_t bodyCount() const { return bodies_.size(); }
    std::size_t colliderCount() const { return colliders_.size(); }

  private:
    friend class Collider;
    friend class RigidBody;

    struct ContactEvent {
        Ref<Collider> a, b;
        bool begin;
        bool trigger;
    };
    struct Pair {
        Ref<Collider> a, b; // a has the lower serial
        int triggerContacts = 0;
        int solidContacts = 0;
        bool manual = false; // overlap found by our own test: no dynamic body involved
        bool reportedTrigger = false;
        bool reportedSolid = false;
        std::uint32_t batch = 0;
    };
    class Listener : public b2ContactListener {
      public:
        explicit Listener(PhysicsWorld& owner) : owner_(owner) {}
        void BeginContact(b2Contact* contact) override;
        void EndContact(b2Contact* contact) override;
        void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;

      private:
        PhysicsWorld& owner_;
    };
    class Filter : public b2ContactFilter {
      public:
        explicit Filter(PhysicsWorld& owner) : owner_(owner) {}
        bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;

      private:
        PhysicsWorld& owner_;
    };

    // Box2D callbacks: buffered, never acted on inside the step.
    void contactChanged(b2Contact* contact, bool begin);
    bool shouldCollide(b2Fixture* a, b2Fixture* b);

    // Colliders and bodies.
    void colliderEnabled(Collider& c);
    void colliderDisabled(Collider& c);
    void bodyEnabled(RigidBody& body);
    void bodyDisabled(RigidBody& body);
    void markDirty(Collider& c);
    void markSubtree(GameObject& object);
    void flush();
    void build(Collider& c);
    /// Writes the shapes for a new scale over those of a collider on its own body, when they
    /// are of the same kinds; false when it must be built anew.
    bool reshapeOwnBody(Collider& c, Vec3 scale);
    void dropFixtures(Collider& c, bool quiet);
    void applyMass(RigidBody& body);
    static void measureShapes(RigidBody& body, b2Vec2 centre);
    bool anythingFast(float seconds) const;
    void queueCheck(Collider& c);
    void wakeAround(const Collider& c);
    struct DynamicBody {
        b2Body* body;
        b2AABB box; // around all of its broad-phase boxes
    };
    /// The dynamic bodies, those asleep first; gathered once while the colliders are synced,
    /// else anew.
    const std::vector<DynamicBody>& dynamicBodies();
    /// The first of the dynamic bodies: those that were asleep when gathered, sorted by their
    /// boxes' left edges.
    std::span<const DynamicBody> sleepingBodies();
    b2Filter filterFor(int layer) const;
    /// The colliders by their objects' layers, gathered again when stale.
    const std::array<std::vector<Collider*>, 32>& collidersByLayer();
    /// Whether a collider on one of the layers has a broad-phase box touching this one.
    bool anyOnLayersNear(LayerMask mask, const b2AABB& box);

    // The step.
    void syncBody(RigidBody& body, float seconds);
    /// Skips a collider whose object and first ancestors kept their local poses and layer.
    void syncCollider(Collider& c);
    void syncMovedCollider(Collider& c);
    /// Whether the local poses of the collider's object and its first ancestors are those of
    /// the last sync; keeps them for the next.
    static bool samePose(Collider& c);
    /// Moves the own static body of a collider without a rigid body.
    void moveOwnBody(Collider& c, b2Vec2 position, float angle);
    /// Whether the box touches a dynamic body's broad-phase boxes (the box around them).
    bool nearDynamicBody(const b2AABB& box);
    /// A moved shape's box at the pose it was moved to, by proxy id: the next move starts there.
    struct SweptBox {
        b2Transform pose{b2Vec2(NAN, NAN), b2Rot(0)};
        b2AABB box{};
    };
    SweptBox& sweptBox(int32 proxyId);
    /// The box of a proxy's shape at this pose: the one kept from its move when it stands there.
    b2AABB shapeBox(const b2FixtureProxy& proxy, const b2Transform& pose);
    /// A collider's shapes are made anew or changed: their kept boxes no longer hold.
    void forgetSweptBoxes(const Collider& c);
    void writeBack();
    /// Bodies standing on a moving kinematic body move with it: its velocity is added to
    /// theirs for the step (in place of the one added the step before), so that relative to
    /// it they stand, walk and slide as on still ground.
    void carryRiders();
    void dispatch();
    void applyEvents();
    void checkStaticOverlaps();
    /// Ends the manual pairs of the colliders checked this step that were not found again.
    void endManualPairsNotFoundAgain(const std::vector<Collider*>& checked,
                                     const std::vector<std::uint64_t>& foundKeys,
                                     std::vector<std::uint64_t>& ended);
    struct Overlap {
        Collider* x;
        Collider* y;
        bool again = false; // a pair the checks had found before
    };
    /// Marks the pairs found before and counts them for each of their colliders.
    void countPairsFoundAgain(std::vector<Overlap>& found);
    /// The pairs of the moved collider x with the colliders off dynamic bodies its shapes
    /// overlap, leaving out those scanned already this step, each once; `near` gathers the
    /// shapes whose broad-phase box touches the box of one of x's proxies (those of trigger areas
    /// at least, when told so).
    template <class Near> void overlapsOf(Collider& x, Near&& near, std::vector<Overlap>& out);
    /// The broad-phase boxes of the shapes off dynamic bodies, for this step's checks; `moved`
    /// holds the colliders checked this step.
    void gatherStillProxies(const std::vector<Collider*>& moved);
    /// A collider's shapes were made or removed: its boxes are gathered again.
    void stillShapesEdited(const Collider& c);
    void replaceEditedStillProxies();
    void markMovingStillProxies(const std::vector<Collider*>& moved);
    void addStillProxies(const Collider& c);
    bool nearStillSensor(const Collider& x, int32 proxyId, const b2AABB& box);
    Pair& touch(Collider& x, Collider& y);
    void erasePair(std::unordered_map<std::uint64_t, Pair>::iterator it);
    static void forgetManualKey(Collider* c, std::uint64_t key);
    void forgetPairs(Collider& c);
    void report(void (Component::*hook)(Collider&), Ref<Collider> x, Ref<Collider> y);
    static void notify(GameObject& object, void (Component::*hook)(Collider&), Ref<Collider> other);

    World& owner_;
    LayerMatrix matrix_;
    Listener listener_;
    Filter filter_;
    b2World world_;
    std::vector<Collider*> colliders_;
    // The colliders by their objects' layers, gathered again when a collider comes or goes or
    // any object changes layer.
    std::uint64_t colliderEdits_ = 0;
    std::array<std::vector<Collider*>, 32> byLayer_;
    std::pair<std::uint64_t, std::uint64_t> byLayerAt_{~std::uint64_t{0}, ~std::uint64_t{0}};
    std::vector<RigidBody*> bodies_;
    std::vector<RigidBody*> riders_;
    std::vector<Ref<Collider>> dirty_;
    std::vector<Ref<Collider>> checks_;
    struct StillProxy {
        b2AABB box;
        const b2Fixture* fixture;
        const Collider* collider;
        const GameObject* object;
        int32 proxyId;
        int32 childIndex;
        bool sensor;
        bool moves;
        /// The shape at its body's pose when gathered.
        physics_internal::PlacedShape placed;
        /// The placed shape while it holds: its body stands where it stood, and the shape was
        /// never seen moving (one that moves may also be reshaped where it stands).
        const physics_internal::PlacedShape* kept() const;
    };
    /// Still shapes' boxes: the narrow ones sorted by their left edges, so that a test reads
    /// only those beside it; long strips of ground apart.
    struct StillBand {
        std::vector<StillProxy> narrow;
        std::vector<StillProxy> wide;
        /// At least the widest narrow box: it bounds how far left a test must read.
        float narrowWidth = 0;
        void add(const StillProxy& s);
        /// Moves the boxes that became wide or narrow to their side.
        void changeSides();
        void sort();
        /// Whether `test` holds for one whose box touches this one (all are tried, in no
        /// particular order, until one does).
        template <class Test> bool anyNear(const b2AABB& box, Test&& test) const;
    };
    /// The shapes seen moving, whose boxes are read again every step, apart from the others,
    /// whose boxes stay as gathered.
    struct StillList {
        StillBand resting;
        StillBand moving;
        bool restingAdded = false; // since the resting ones were last sorted
        /// Counts the changes to the resting ones: while it stays, so do they.
        std::uint64_t restingEdits = 0;
        void clear();
        void add(const StillProxy& s);
        void drop(const std::vector<const Collider*>& sortedColliders);
        void startMoving(const Collider* c);
        void refresh(const b2BroadPhase& broadPhase);
        template <class Test> bool anyNear(const b2AABB& box, Test&& test) const;
    };
    StillList still_;
    // The trigger areas alone, which a solid shape looks for first.
    StillList stillSensors_;
    /// The resting still shapes whose boxes touch a checked proxy's broad-phase box, by proxy
    /// id. A shape code moves keeps its box for many steps, and the shapes inside it are all
    /// that its checks can meet among those at rest.
    struct RestingNear {
        const StillList* list = nullptr;
        std::uint64_t edits = 0;
        b2AABB box{};
        std::vector<StillProxy> shapes;
    };
    std::vector<RestingNear> restingNear_;
    const std::vector<StillProxy>& restingNear(const StillList& list, int32 proxyId);
    /// Whether `test` holds for one of the list's still shapes whose box touches `box`, the box
    /// of a proxy's shape.
    template <class Test>
    bool anyStillNear(const StillList& list, int32 proxyId, const b2AABB& box, Test&& test);
    // Colliders whose shapes were made or removed since the last gathering.
    std::vector<std::pair<const Collider*, Ref<Collider>>> stillEdited_;
    // Counts bodies changing type (and too many edits to keep): then every still shape is
    // gathered again.
    std::uint64_t bodyTypeEdits_ = 0;
    std::uint64_t gatheredAtTypeEdit_ = ~std::uint64_t{0};
    /// A shape beside a checked one, with its still shape's entry when it has one.
    struct NearShape {
        const b2Fixture* fixture;
        int32 child;
        const StillProxy* still;
    };
    struct OverlapScratch {
        std::vector<Ref<Collider>> list;
        std::vector<Collider*> checked;
        std::vector<std::uint64_t> foundKeys;
        std::vector<Overlap> found;
        std::vector<std::uint64_t> ended;
    } scratch_;
    std::vector<NearShape> nearShapes_; // kept from test to test, as the scratch above
    std::vector<ContactEvent> events_;
    std::unordered_map<std::uint64_t, Pair> pairs_;
    std::vector<std::uint64_t> affected_;
    std::uint32_t batch_ = 0;
    int quiet_ = 0;
    bool newPairsPending_ = false;
    // No body moves, falls asleep, comes or goes while the colliders follow their objects.
    bool syncingColliders_ = false;
    std::vector<DynamicBody> dynamicBodies_;
    std::vector<SweptBox> sweptBoxes_;
    std::size_t sleepingBodies_ = 0;
    float sleeperWidth_ = 0;
    bool dynamicBodiesKept_ = false;
};

/// Physics tests for game code, over the world's physics module.
class Physics {
  public:
    static RaycastHit linecast(World& world, Vec2 a, Vec2 b, LayerMask mask = allLayers);
    static Collider* overlapCircle(World& world, Vec2 centre, float radius,
                                   LayerMask mask = allLayers);
    static std::vector<Collider*> overlapCircleAll(World& world, Vec2 centre, float radius,
                                                   LayerMask mask = allLayers);
    static Collider* overlapPoint(World& world, Vec2 point, LayerMask mask = allLayers);
};

} // namespace bb
