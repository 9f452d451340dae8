#pragma once

#include "engine/core/Registry.h"
#include "engine/physics/PhysicsFields.h"

#include <array>
#include <box2d/box2d.h>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace bb {

class PhysicsWorld;
class RigidBody;

/// An affine map p' = [a c; b d] p + (tx, ty) from a collider's own space to the space of the
/// body that holds its fixtures.
struct ShapeMap {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    /// A negative scale on one axis mirrors the shape.
    bool mirrored() const { return a * d - b * c < 0; }
    /// How much a circle's radius grows: the larger stretch of the two axes.
    float radiusScale() const;
    bool near(const ShapeMap& o) const;
};

/// Base of the collider components: a shape on its object's physics layer, solid or a trigger
/// area. The nearest rigid body at or above its object carries it; without one it stays fixed
/// on a static body that follows its object's transform before every step, so code may move
/// it and it still enters and leaves trigger areas. Its object's scale (negative to mirror)
/// applies to the shape.
class Collider : public Component {
  public:
    Collider();

    bool isTrigger() const { return isTrigger_; }
    /// Where the shape sits in the object's own space.
    Vec2 offset() const { return offset_; }
    float friction() const { return friction_.value; }
    /// No friction against steep surfaces (walls, ceilings), so a character pushing into a
    /// wall slides down it instead of sticking, while still gripping the floor.
    bool slidesOnWalls() const { return slidesOnWalls_; }
    float restitution() const { return restitution_.value; }

    /// The rigid body that carries this collider, or null while it is static.
    RigidBody* attachedRigidBody() const { return rigid_; }
    /// The fixtures in the physics engine; empty while disabled or before the first step.
    const std::vector<b2Fixture*>& fixtures() const { return fixtures_; }
    /// World-space bounds of the fixtures; false when there are none.
    bool bounds(Vec2& lower, Vec2& upper) const;
    /// Creation order: queries that return one collider of several return the earliest.
    std::uint32_t serial() const { return serial_; }

    void onEnable() override;
    void onDisable() override;

    /// The fields every collider has; the derived types take them from the registry.
    static void describe(TypeBuilder<Collider>& t);

  protected:
    using ShapeSink = std::function<void(const b2Shape&)>;
    /// Emits the shapes in body space through `map`. A shape that degenerates at this scale is
    /// left out after one log line (warnOnce).
    virtual void makeShapes(const ShapeMap& map, const ShapeSink& add) = 0;
    /// The shape's fields changed: rebuild the fixtures before the next step or query.
    void shapeChanged();
    /// One log line per collider and problem, naming the object, the type and the field (none
    /// for a problem of the object itself).
    void warnOnce(const std::string& field, const std::string& problem);

  private:
    friend class PhysicsWorld;
    friend class RigidBody;
    static constexpr std::size_t noSlot = std::numeric_limits<std::size_t>::max();

    bool isTrigger_ = false;
    Vec2 offset_{};
    NonNegativeFloat friction_{0.4f};
    NonNegativeFloat restitution_{0};
    bool slidesOnWalls_ = false;

    PhysicsWorld* physics_ = nullptr;
    RigidBody* rigid_ = nullptr;
    b2Body* body_ = nullptr;    // holds the fixtures: the rigid body's, or ownBody_
    b2Body* ownBody_ = nullptr; // static body while no rigid body carries it
    std::vector<b2Fixture*> fixtures_;
    std::uint32_t serial_;
    int layer_ = 0;
    bool built_ = false;
    GameObject* builtParent_ = nullptr; // re-parenting may change the carrying body
    ShapeMap builtMap_;
    Vec2 builtScale_{1, 1};
    Vec2 builtPosition_{};
    float builtRotation_ = 0;
    int pairs_ = 0; // entries of the contact pair table that name this collider
    // The keys of its pairs found by the trigger checks: a check of it ends those not found again.
    std::vector<std::uint64_t> manualKeys_;
    // How many of them the checks of the step with this report batch found again.
    std::uint32_t foundAgainBatch_ = 0;
    std::size_t foundAgain_ = 0;
    std::size_t slot_ = noSlot;
    bool dirty_ = false;
    bool checkQueued_ = false;
    std::uint32_t scannedBatch_ = 0; // the last report batch whose trigger checks scanned it
    bool stillMoves_ = false;        // off a dynamic body, and seen moving
    // The object and its first ancestors with their pose stamps at the last sync: while they
    // stay, no local pose of the chain was written to and the collider has not moved.
    struct PoseLink {
        const GameObject* object = nullptr;
        std::uint64_t stamp = 0;
    };
    using SyncedPose = std::array<PoseLink, 3>;
    SyncedPose syncedPose_{};
    bool poseKept_ = false;

    std::vector<std::string> warned_;
};

} // namespace bb
