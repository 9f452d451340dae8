#pragma once

#include "engine/EngineSetup.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Runner.h"
#include "game/GameComponents.h"

#include <memory>

namespace bb::test {

/// A headless world over the game's real data, with every engine module, as the game runs.
class GameWorld {
  public:
    GameWorld() {
        registerEngineComponents();
        registerGameComponents();
        RunOptions options;
        options.headless = true;
        installEngineModules(world, options, nullptr);
    }

    /// A static block of ground: its top edge at `top`, from x0 to x1.
    GameObject& ground(float x0, float x1, float top) {
        GameObject& g = world.createObject("Ground");
        g.setLayer(world.data().layers().index("Ground"));
        g.transform().localPosition = {(x0 + x1) / 2, top - 1, 0};
        g.addComponent<BoxCollider>()->setSize({x1 - x0, 2});
        return g;
    }

    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) {
            world.runFrame(dt);
        }
    }
    /// Exactly one physics step per call.
    void step() { world.runFrame(Time::fixedDeltaTime); }

    World world{BLADEBOW_DATA_DIR, 7};
};

} // namespace bb::test
