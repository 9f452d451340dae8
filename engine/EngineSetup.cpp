#include "engine/EngineSetup.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/l10n/Localisation.h"
#include "engine/platform/AppEvents.h"
#include "engine/platform/Runner.h"
#include "engine/prefs/Prefs.h"

namespace bb {

void registerEngineComponents() { registerAudioComponents(); }

void installEngineModules(World& world, const RunOptions& options, Window* window) {
    world.addModule(std::make_unique<Prefs>(userFolder(options)));
    world.addModule(std::make_unique<AppEvents>(&world));
    // Input first among the frame stages: the frame's input is gathered before anything reads it.
    world.addModule(std::make_unique<Input>(world));
    // A sound device only for a windowed run; headless runs mix silently.
    world.addModule(std::make_unique<AudioModule>(world, window != nullptr && !options.headless));
    world.addModule(std::make_unique<Localisation>(world));
}

} // namespace bb
