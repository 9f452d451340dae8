#pragma once

#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "game/GameComponents.h"
#include "game/enemies/Enemy_Class.h"

namespace bb::test {

/// The smallest enemy kind: it picks a walking speed when it starts, stops for the pause and
/// walks again at that speed, and counts what it was told.
class WalkingEnemy : public Enemy_Class {
  public:
    float speed = 0;
    float chosenSpeed = 0;
    int starts = 0, pauses = 0, plays = 0, hits = 0;

    void onStart() override {
        ++starts;
        chosenSpeed = world().random().range(1.0f, 3.0f);
        speed = chosenSpeed;
    }
    void Damage(float damage) override {
        ++hits;
        health -= damage;
    }
    void PauseCharacters() override {
        ++pauses;
        speed = 0;
    }
    void PlayCharacters() override {
        ++plays;
        speed = chosenSpeed;
    }
};

/// A kind that keeps every operation of the base.
class BareEnemy : public Enemy_Class {};

inline void registerTestEnemies() {
    registerGameComponents();
    Registry::global().add<WalkingEnemy, Enemy_Class>("WalkingEnemy");
    Registry::global().add<BareEnemy, Enemy_Class>("BareEnemy");
}

} // namespace bb::test
