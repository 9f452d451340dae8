/*
 * Queues explosion pushes and delivers them during physics steps. A request only adds an entry;
 * fixedUpdate marks it on the first step it sees and applies it on the following one, pushing the
 * bodies found within the radius. Disabling the object empties the queue.
 */
#include "engine/shatter/ExplosionForce.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

#include <cmath>

namespace bb {

void ExplosionForce::explode(Vec2 at) {
    transform().setLocalPosition({at.x, at.y, transform().localPosition().z});
    explodeHere();
}

void ExplosionForce::explodeHere() {
    waiting_.push_back(false);
}

void ExplosionForce::fixedUpdate() {
    // A push asked for before this step waits it out and goes into the next one.
    std::size_t due = 0;
    // New entries are appended as false, so the marked ones sit at the front. From [true, false],
    // one push is due and [true] remains for the next step.
    for (std::size_t i = 0; i < waiting_.size(); ++i) {
        if (waiting_[i]) {
            ++due;
        } else {
            waiting_[i] = true;
        }
    }
    if (due == 0) {
        return;
    }
    // Removed before any push runs, so the queue then holds only later steps' entries.
    waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(due));
    for (std::size_t i = 0; i < due; ++i) {
        push();
    }
}

void ExplosionForce::onDisable() {
    // Like a routine, a push waiting on an object that goes away never comes.
    waiting_.clear();
}

void ExplosionForce::push() {
    // Read when the push happens, so the blast starts from wherever the object is by then.
    const Vec2 centre = transform().position().xy();
    for (RigidBody* body :
         PhysicsWorld::of(world()).bodiesInCircle(centre, radius_.value, layers_)) {
        // An empty name spares nobody; otherwise every object with that name is skipped.
        if (!sparedName_.empty() && body->gameObject().name() == sparedName_) {
            continue;
        }
        body->addExplosionForce(force_, centre, radius_.value, upwardLift_);
    }
}

void ExplosionForce::describe(TypeBuilder<ExplosionForce>& t) {
    t.field("force", &ExplosionForce::force_)
        .field("radius", &ExplosionForce::radius_)
        .field("upwardLift", &ExplosionForce::upwardLift_)
        .field("layers", &ExplosionForce::layers_)
        .field("sparedName", &ExplosionForce::sparedName_)
        .operation("Explode", &ExplosionForce::explodeHere);
}

} // namespace bb
