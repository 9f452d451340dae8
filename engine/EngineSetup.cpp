#include "engine/EngineSetup.h"

#include "engine/animation/Animator.h"
#include "engine/animation/AnimationModule.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/l10n/Localisation.h"
#include "engine/platform/AppEvents.h"
#include "engine/platform/Runner.h"
#include "engine/platform/Window.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderModule.h"
#include "engine/tiled/TiledScene.h"

#include <SDL.h>

namespace bb {

void registerEngineComponents() {
    registerAudioComponents();
    registerRenderComponents();
    registerAnimationComponents();
}

void installEngineModules(World& world, const RunOptions& options, Window* window) {
    world.addSceneLoader(".tmj",
                         [](World& w, const std::string& file) { loadTiledScene(w, file); });
    world.addModule(std::make_unique<Prefs>(userFolder(options)));
    world.addModule(std::make_unique<AppEvents>(&world));
    // Input first among the frame stages: the frame's input is gathered before anything reads it.
    auto input = std::make_unique<Input>(world);
    Input* keys = input.get();
    world.addModule(std::move(input));
    // A sound device only for a windowed run; headless runs mix silently.
    world.addModule(std::make_unique<AudioModule>(world, window != nullptr && !options.headless));
    world.addModule(std::make_unique<Localisation>(world));
    world.addModule(std::make_unique<AnimationModule>(world));
    if (window != nullptr && window->renderer() != nullptr) {
        auto render = std::make_unique<RenderModule>(world, window->renderer());
        render->setFrameStatsKey([keys] { return keys->keyDown(SDLK_F3); });
        world.addModule(std::move(render));
    }
}

} // namespace bb
