#include "engine/EngineSetup.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/AppEvents.h"
#include "engine/platform/Runner.h"
#include "engine/platform/Window.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderModule.h"

namespace bb {

void registerEngineComponents() {
    registerRenderComponents();
}

void installEngineModules(World& world, const RunOptions& options, Window* window) {
    world.addModule(std::make_unique<Prefs>(userFolder(options)));
    world.addModule(std::make_unique<AppEvents>(&world));
    // Input first among the frame stages: the frame's input is gathered before anything reads it.
    world.addModule(std::make_unique<Input>(world));
    if (window != nullptr && window->renderer() != nullptr) {
        world.addModule(std::make_unique<RenderModule>(world, window->renderer()));
    }
}

} // namespace bb
