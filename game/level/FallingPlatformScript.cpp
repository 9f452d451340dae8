/*
 * Counts the hero's solid colliders into and out of the trigger area and lets fixedUpdate turn an
 * unbroken stay into a drop. Entry and exit apply the same filter, which keeps the count balanced.
 */
#include "game/level/FallingPlatformScript.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

namespace bb {

void FallingPlatformScript::onStart() {
    rigid = gameObject().getComponent<RigidBody>();
}

void FallingPlatformScript::onTriggerEnter(Collider& other) {
    if (!other.isTrigger() && other.gameObject().compareTag("Player")) {
        ++heroColliders;
    }
}

void FallingPlatformScript::onTriggerExit(Collider& other) {
    if (!other.isTrigger() && other.gameObject().compareTag("Player") && heroColliders > 0) {
        --heroColliders;
    }
}

void FallingPlatformScript::fixedUpdate() {
    if (!isplayercollplatform()) {
        seconds = 0;
        return;
    }
    // Counted in tenths per step: the hundredth step is the first whose sum passes 10.
    seconds += 0.1f;
    // Nothing here clears isfalling, so the body is switched over once even though seconds goes on
    // growing.
    if (seconds > 10.0f && !isfalling) {
        isfalling = true;
        if (RigidBody* body = rigid.get()) {
            body->setKinematic(false);
            body->setGravityScale(1);
        }
    }
}

} // namespace bb
