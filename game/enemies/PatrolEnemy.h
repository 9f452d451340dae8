#pragma once

#include "engine/animation/Animator.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Math.h"
#include "engine/core/SelfCheck.h"
#include "game/enemies/Enemy_Class.h"

#include <vector>

namespace bb {

class Animator;
class AudioSource;
class BoxCollider;
class CircleCollider;
class PhysicsWorld;
class RigidBody;

/// What the walking enemies share: pacing a loop of waypoints (turning at each one), the
/// hurt reaction, death and the removal 4 seconds after it. They are moved only by setting
/// their position: the rigid body goes on start, and the hero meets only their colliders.
class PatrolEnemy : public Enemy_Class, public SelfCheck {
  public:
    /// The waypoint currently walked to.
    Ref<GameObject> currentPoint;
    /// The patrol, walked in order and then from the first again.
    std::vector<Ref<GameObject>> points;
    /// Index into `points` of the current waypoint; the scene's value picks the first.
    int pointSelection = 0;

    /// Subtracts the damage: the hurt reaction while health stays above 0, otherwise death.
    /// A dead enemy takes no more.
    void Damage(float damage) override;
    bool death_state() const override { return isdead; }

    /// Waypoints, the starting index and the animator.
    void check(std::vector<FieldProblem>& problems) const override;

    static void describe(TypeBuilder<PatrolEnemy>& t);

  protected:
    PatrolEnemy() = default;

    /// Looks up the animator, rigid body, box colliders and the circle collider given.
    void lookUpBody(Ref<CircleCollider>& circle);
    void removeRigidBody();
    /// currentPoint = points[pointSelection], when the index is inside the list.
    void takeCurrentPoint();
    /// Walks toward the current waypoint and turns on reaching it.
    void Move();
    /// The step toward the current waypoint; true on arriving at a spot not yet turned at.
    bool walkToPoint();
    /// On to the next waypoint, turning round.
    void ChangeDirection();
    void Flip();
    /// The hurt reaction of a hit that leaves health above 0.
    virtual void DamageAnimation();
    virtual void Death() = 0;
    /// The death common to every kind: stops it, "IsDead", and takes its body away.
    void fallDead(Ref<CircleCollider>& circle);
    /// Each physics step after death: schedules the one removal.
    void removeWhenDead();
    /// Whether the segment meets the hero's layer; the collider hit, or null.
    Collider* heroOnSegment(Vec2 from, Vec2 to);
    /// A footstep on `source` at a random volume and pitch.
    void playStep(AudioSource* source);
    /// Plays `source` at a volume and then a pitch drawn from the ranges; nothing without it.
    void playVaried(AudioSource* source, float minVolume, float maxVolume, float minPitch,
                    float maxPitch);
    /// A required point (reach, sight, bow tip) that the scene must set.
    static void needPoint(const Ref<GameObject>& point, const char* field,
                          std::vector<FieldProblem>& problems);
    Vec2 position() const;

    Ref<Animator> anim;
    /// The walking speed the animator blends by.
    Animator::ParameterRef speedParameter{"Speed"};
    std::vector<Ref<BoxCollider>> boxes;
    Ref<RigidBody> rigid;
    float speed = 0;
    bool isdead = false;
    bool isdestroyed = true;

  private:
    /// The physics module and the hero's layer, looked up on first use.
    struct Sight {
        PhysicsWorld* physics = nullptr;
        LayerMask heroLayer;
    };
    const Sight& sight();

    Sight sight_;
    // The spot of the last waypoint reached, so that a lone one turns the enemy only once.
    Vec2 turnedAt{};
    bool turnedHere = false;
};

} // namespace bb
