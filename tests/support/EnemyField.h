#pragma once

#include "engine/core/FieldCodec.h"
#include "game/enemies/PatrolEnemy.h"
#include "game/player/PlayerController.h"
#include "tests/support/GameWorld.h"

#include <cmath>
#include <vector>

namespace bb::test {

/// Flat ground with its top at y 0 from x -60 to 60, and the shared sound player: a field
/// for enemies of the game's templates and the hero.
struct EnemyField {
    EnemyField() {
        game.ground(-60, 60, 0);
        game.world.instantiate(TemplateRef{"SoundControl"}, {});
    }
    /// An enemy of the template `kind` at x, walking waypoints at the given x (on the ground).
    PatrolEnemy& place(const char* kind, float x, const std::vector<float>& waypoints,
                       int selection = 0) {
        Ref<GameObject> object = game.world.instantiate(TemplateRef{kind}, {x, 0, 0});
        auto* enemy = object->getComponent<PatrolEnemy>();
        for (float at : waypoints) {
            GameObject& point = game.world.createObject("Waypoint");
            point.transform().setLocalPosition({at, 0, 0});
            enemy->points.emplace_back(&point);
        }
        enemy->pointSelection = selection;
        return *enemy;
    }
    PlayerController& hero(float x) {
        return *game.world.instantiate(TemplateRef{"Hero"}, {x, 0, 0})
                    ->getComponent<PlayerController>();
    }
    void seconds(float s) { game.frames(static_cast<int>(std::lround(s * 60))); }
    static float x(const Component& c) { return c.transform().position().x; }

    GameWorld game;
};

} // namespace bb::test
