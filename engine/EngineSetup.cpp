#include "engine/EngineSetup.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsSetup.h"
#include "engine/platform/Runner.h"

namespace bb {

void registerEngineComponents() {
    registerPhysicsComponents();
}

void installEngineModules(World& world, const RunOptions& options, Window* window) {
    (void)options;
    (void)window;
    installPhysics(world);
}

} // namespace bb
