#include "engine/EngineSetup.h"

#include "engine/core/World.h"
#include "engine/platform/Runner.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderModule.h"

namespace bb {

void registerEngineComponents() {
    registerRenderComponents();
}

void installEngineModules(World& world, const RunOptions& options, Window* window) {
    (void)options;
    if (window != nullptr && window->renderer() != nullptr) {
        world.addModule(std::make_unique<RenderModule>(world, window->renderer()));
    }
}

} // namespace bb
