#pragma once

#include "engine/physics/RigidBody.h"
#include "game/player/PlayerController.h"
#include "tests/support/GameWorld.h"

namespace bb::test {

/// Flat ground with the real hero standing on it, far from anything, at full health.
struct LevelStage {
    LevelStage() {
        game.ground(-40, 40, 0);
        hero = game.world.instantiate(TemplateRef{"Hero"}, {-30, 0.05f, 0})
                   ->getComponent<PlayerController>();
        game.frames(5);
    }
    /// Puts the hero's feet at x (on the ground), at rest.
    void heroAt(float x) {
        hero->transform().setPosition({x, 0.05f, 0});
        if (auto* body = hero->gameObject().getComponent<RigidBody>()) {
            body->setVelocity({0, 0});
        }
    }
    Ref<GameObject> place(const char* templ, Vec3 at) {
        return game.world.instantiate(TemplateRef{templ}, at);
    }
    /// Live objects that carry a T.
    template <class T> int count() const {
        return static_cast<int>(game.world.findObjectsOfType<T>().size());
    }
    float health() const { return hero->SwordmanHealth; }

    GameWorld game;
    Ref<PlayerController> hero;
};

} // namespace bb::test
