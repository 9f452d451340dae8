#include "engine/EngineSetup.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/World.h"
#include "engine/l10n/Localisation.h"
#include "engine/platform/Runner.h"

namespace bb {

void registerEngineComponents() {
    registerAudioComponents();
}

void installEngineModules(World& world, const RunOptions& options, Window* window) {
    // A sound device only for a windowed run; headless runs mix silently.
    world.addModule(std::make_unique<AudioModule>(world, window != nullptr && !options.headless));
    world.addModule(std::make_unique<Localisation>(world));
}

} // namespace bb
