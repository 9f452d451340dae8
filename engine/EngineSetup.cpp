#include "engine/EngineSetup.h"

#include "engine/core/World.h"
#include "engine/platform/Runner.h"
#include "engine/render/RenderComponents.h"

namespace bb {

void registerEngineComponents() {
    registerRenderComponents();
}

void installEngineModules(World& world, const RunOptions& options, Window* window) {
    (void)world;
    (void)options;
    (void)window;
}

} // namespace bb
