#include "engine/EngineSetup.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/AppEvents.h"
#include "engine/platform/Runner.h"
#include "engine/platform/Window.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiInputGlue.h"
#include "engine/ui/UiModule.h"
#include "engine/ui/UiRenderGlue.h"

namespace bb {

void registerEngineComponents() {
    registerRenderComponents();
    registerUiComponents();
}

void installEngineModules(World& world, const RunOptions& options, Window* window) {
    world.addModule(std::make_unique<Prefs>(userFolder(options)));
    world.addModule(std::make_unique<AppEvents>(&world));
    // Input first among the frame stages: the frame's input is gathered before anything reads it.
    world.addModule(std::make_unique<Input>(world));
    if (window != nullptr && window->renderer() != nullptr) {
        world.addModule(std::make_unique<RenderModule>(world, window->renderer()));
    }
    auto ui = std::make_unique<UiModule>(world);
    if (Input* input = world.module<Input>()) {
        ui->setInputBridge(std::make_unique<InputUiBridge>(*input, *ui));
    }
    if (RenderModule* render = world.module<RenderModule>()) {
        attachUiDrawing(*ui, *render);
    }
    world.addModule(std::move(ui));
}

} // namespace bb
