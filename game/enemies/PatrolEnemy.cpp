/*
 * Carries the walking, hurt and death steps that concrete patrolling enemies build on. Move asks
 * walkToPoint for one step and, on arrival, lets ChangeDirection choose the next waypoint, mirror
 * the object and refill currentPoint. Damage either plays the hurt reaction or hands over to the
 * derived Death. lookUpBody has to run before the animation, body and collider steps, since they
 * work on the references it fills.
 */
#include "game/enemies/PatrolEnemy.h"

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "game/level/Waypoints.h"

#include <string>

namespace bb {

void PatrolEnemy::describe(TypeBuilder<PatrolEnemy>& t) {
    t.field("points", &PatrolEnemy::points).field("pointSelection", &PatrolEnemy::pointSelection);
}

void PatrolEnemy::check(std::vector<FieldProblem>& problems) const {
    checkWaypoints(points, pointSelection, 1, problems);
    if (points.empty()) {
        return;
    }
    const auto* animator = gameObject().getComponent<Animator>();
    if (animator == nullptr) {
        problems.push_back({"Animator", "the enemy needs an Animator with its controller"});
    } else if (!animator->controller()) {
        problems.push_back({"Animator.controller", "is not set"});
    }
}

void PatrolEnemy::needPoint(const Ref<GameObject>& point, const char* field,
                            std::vector<FieldProblem>& problems) {
    if (!point) {
        problems.push_back({field, "is not set: it needs a point placed under the enemy"});
    }
}

// Emptying the list first keeps a repeated call from holding the same box colliders twice.
void PatrolEnemy::lookUpBody(Ref<CircleCollider>& circle) {
    anim = gameObject().getComponent<Animator>();
    rigid = gameObject().getComponent<RigidBody>();
    boxes.clear();
    for (BoxCollider* box : gameObject().getComponents<BoxCollider>()) {
        boxes.emplace_back(box);
    }
    circle = gameObject().getComponent<CircleCollider>();
}

void PatrolEnemy::removeRigidBody() {
    if (RigidBody* body = rigid.get()) {
        world().destroy(*body);
    }
}

// An index outside the list leaves currentPoint as it was; if that is unset, walkToPoint never
// moves the enemy.
void PatrolEnemy::takeCurrentPoint() {
    if (pointSelection >= 0 && pointSelection < static_cast<int>(points.size())) {
        currentPoint = points[static_cast<std::size_t>(pointSelection)];
    }
}

Vec2 PatrolEnemy::position() const {
    return transform().position().xy();
}

void PatrolEnemy::Move() {
    if (walkToPoint()) {
        ChangeDirection();
    }
}

bool PatrolEnemy::walkToPoint() {
    GameObject* goal = currentPoint.get();
    if (goal == nullptr) {
        return false;
    }
    const Vec3 at = transform().position();
    const Vec2 from = at.xy();
    const Vec2 to = goal->transform().position().xy();
    const Vec2 gap = to - from;
    const float distance = gap.length();
    const float reach = speed * world().time().deltaTime();
    // A step that would reach or pass the waypoint lands on it exactly: at speed 5 and a 0.02 s
    // step the reach is 0.1, so a gap of 0.04 ends on the spot. This branch also takes a distance
    // of 0, which keeps the division below from dividing by zero.
    const Vec2 next = distance <= reach ? to : from + gap * (reach / distance);
    if (!(next == from)) {
        transform().setPosition({next.x, next.y, at.z});
    }
    // Exact comparison works because the last step copies the waypoint's own coordinates into
    // next.
    if (!(next == to)) {
        return false;
    }
    // Standing on a spot it has already turned at (a lone waypoint): nothing new to do, rather
    // than turning on every step.
    if (next == from && turnedHere && turnedAt == to) {
        return false;
    }
    // The flag tells a real turn from the initial zero value of turnedAt, which could otherwise
    // match a waypoint at the origin.
    turnedHere = true;
    turnedAt = to;
    return true;
}

void PatrolEnemy::ChangeDirection() {
    const GameObject* left = currentPoint.get();
    const Vec2 spot = left != nullptr ? left->transform().position().xy() : position();
    const int count = static_cast<int>(points.size());
    // Waypoints on the spot of the one left are passed over with it: one turn per spot.
    for (int i = 0; i < count; ++i) {
        // The index wraps at the end: with three points, 2 is followed by 0. The loop tries at
        // most count points, so a patrol whose points all share one spot still ends.
        pointSelection = pointSelection + 1 == count ? 0 : pointSelection + 1;
        const GameObject* after = points[static_cast<std::size_t>(pointSelection)].get();
        if (after == nullptr || !(after->transform().position().xy() == spot)) {
            break;
        }
    }
    Flip();
    takeCurrentPoint();
}

void PatrolEnemy::Flip() {
    Vec3 turned = transform().localScale();
    turned.x = -turned.x;
    transform().setLocalScale(turned);
}

// Health of exactly 0 already counts as death: 10 health minus 10 damage calls Death, not the hurt
// reaction.
void PatrolEnemy::Damage(float damage) {
    if (isdead) {
        return;
    }
    health -= damage;
    if (health > 0) {
        DamageAnimation();
    } else {
        Death();
    }
}

void PatrolEnemy::DamageAnimation() {
    if (anim) {
        anim->setTrigger("Damage");
    }
}

void PatrolEnemy::fallDead(Ref<CircleCollider>& circle) {
    isdead = true;
    if (anim) {
        anim->setBool("IsDead", true);
    }
    removeRigidBody();
    if (CircleCollider* c = circle.get()) {
        world().destroy(*c);
    }
    for (const auto& box : boxes) {
        if (BoxCollider* b = box.get()) {
            world().destroy(*b);
        }
    }
}

// isdestroyed starts true and means the removal is still to be scheduled. Clearing it lets this
// run on every step yet order the delayed destroy once. It does not look at isdead, so callers
// must do that.
void PatrolEnemy::removeWhenDead() {
    if (isdestroyed) {
        isdestroyed = false;
        world().destroy(gameObject(), 4.0f);
    }
}

const PatrolEnemy::Sight& PatrolEnemy::sight() {
    if (sight_.physics == nullptr) {
        sight_.physics = &PhysicsWorld::of(world());
        // Without a layer of that name the index is negative, and skipping the shift leaves the
        // mask at its default. Layer 3, for example, gives the bit value 8.
        if (const int layer = world().data().layers().index("Player"); layer >= 0) {
            sight_.heroLayer.bits = 1u << layer;
        }
    }
    return sight_;
}

Collider* PatrolEnemy::heroOnSegment(Vec2 from, Vec2 to) {
    const Sight& s = sight();
    return s.physics->linecast(from, to, s.heroLayer).collider;
}

void PatrolEnemy::playStep(AudioSource* source) {
    playVaried(source, 0.3f, 0.6f, 0.5f, 1.2f);
}

void PatrolEnemy::playVaried(AudioSource* source, float minVolume, float maxVolume, float minPitch,
                             float maxPitch) {
    if (source == nullptr) {
        return;
    }
    source->setVolume(world().random().range(minVolume, maxVolume));
    source->setPitch(world().random().range(minPitch, maxPitch));
    source->play();
}

} // namespace bb
