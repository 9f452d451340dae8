/*
 * Looks up its own body and the hero at start, then deals crushDamage on contact with a collider
 * tagged Player, whether or not Fall has run. Fall sets the gravity scale to a fixed 1, so a
 * repeated call changes nothing.
 */
#include "game/level/FallenRock.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "game/player/PlayerController.h"

namespace bb {

namespace {
// More than any hero's health: one touch kills.
constexpr float crushDamage = 10000.0f;
} // namespace

void FallenRock::onStart() {
    rigid = gameObject().getComponent<RigidBody>();
    player = world().findObjectOfType<PlayerController>();
}

void FallenRock::Fall() {
    if (RigidBody* body = rigid.get()) {
        body->setGravityScale(1);
    }
}

void FallenRock::onCollisionEnter(Collider& other) {
    if (other.gameObject().compareTag("Player") && player) {
        player->Damage(crushDamage, &gameObject());
    }
}

void FallenRock::describe(TypeBuilder<FallenRock>& t) {
    t.operation("Fall", &FallenRock::Fall);
}

} // namespace bb
