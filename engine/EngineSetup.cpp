#include "engine/EngineSetup.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/AppEvents.h"
#include "engine/platform/Runner.h"
#include "engine/prefs/Prefs.h"

namespace bb {

void registerEngineComponents() {}

void installEngineModules(World& world, const RunOptions& options, Window* window) {
    (void)window;
    world.addModule(std::make_unique<Prefs>(userFolder(options)));
    world.addModule(std::make_unique<AppEvents>(&world));
    // Input first among the frame stages: the frame's input is gathered before anything reads it.
    world.addModule(std::make_unique<Input>(world));
}

} // namespace bb
