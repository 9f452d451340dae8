/*
 * Puts the engine together in two steps: one function registers the component types, the other
 * gives a world its loaders and modules. The order of the modules matters, because later ones are
 * joined to earlier ones: the interface module comes last and is connected to the input and, if
 * there is one, to the render module. The window decides what is built, since without it there is
 * no render module and audio is asked for no device. Presses that the interface leaves alone
 * become taps in the physics world.
 */
#include "engine/EngineSetup.h"

#include "engine/animation/AnimationModule.h"
#include "engine/animation/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/SoundPrefetch.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/l10n/Localisation.h"
#include "engine/physics/PhysicsSetup.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/AppEvents.h"
#include "engine/platform/DataPackages.h"
#include "engine/platform/Runner.h"
#include "engine/platform/Window.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderModule.h"
#include "engine/screen/Screen.h"
#include "engine/shatter/ShatterSetup.h"
#include "engine/tiled/TiledScene.h"
#include "engine/ui/UiAnimationGlue.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiInputGlue.h"
#include "engine/ui/UiModule.h"
#include "engine/ui/UiRenderGlue.h"

namespace bb {

namespace {

/// A press on the screen that no interface element took taps the scenery under it.
void routeTapsToTheWorld(World& world, Input& input) {
    // The camera and the physics module are looked up at each press, as either may be absent at
    // that moment; the press is then dropped.
    input.setUntakenPressHandler([&world](const PointerEvent& press) {
        Camera* camera = Camera::main(world);
        PhysicsWorld* physics = world.module<PhysicsWorld>();
        if (camera == nullptr || physics == nullptr) {
            return;
        }
        // Pointer positions are in 1920 x 1080 reference pixels of a centred 16:9 area.
        const Vec2 screen = camera->screenSize();
        // On a 2560 x 1440 screen the scale is 4/3, so a press at (1200, 540) becomes (240 * 4/3 +
        // 1280, 720) = (1600, 720). Measuring x from the middle, 960, keeps the area centred on
        // screens of other shapes.
        const float scale = screen.y / 1080.0f;
        const Vec2 at{(press.position.x - 960.0f) * scale + screen.x / 2, press.position.y * scale};
        physics->tap(camera->screenToWorld(at));
    });
}

} // namespace

void registerEngineComponents() {
    registerPhysicsComponents();
    registerAudioComponents();
    registerRenderComponents();
    registerAnimationComponents();
    registerUiComponents();
    addUiColorTypes();
    registerShatterComponents();
    registerLocalisationComponents();
}

void installEngineModules(World& world, const RunOptions& options, Window* window) {
    world.addSceneLoader(".tmj",
                         [](World& w, const std::string& file) { loadTiledScene(w, file); });
    world.addScenePreparer(prefetchSceneSounds);
    installDataPackages(world);
    world.addModule(std::make_unique<Prefs>(userFolder(options)));
    world.addModule(std::make_unique<AppEvents>(&world));
    world.addModule(std::make_unique<Screen>(world, userFolder(options), window != nullptr));
    // Input first among the frame stages: the frame's input is gathered before anything reads it.
    auto input = std::make_unique<Input>(world);
    // Taken before the pointer is moved into the world: the object itself stays where it is, and
    // the handlers below go on using this reference.
    Input& keys = *input;
    world.addModule(std::move(input));
    installPhysics(world);
    routeTapsToTheWorld(world, keys);
    // A sound device only for a windowed run; headless runs mix silently.
    world.addModule(std::make_unique<AudioModule>(world, window != nullptr && !options.headless));
    world.addModule(std::make_unique<Localisation>(world));
    world.addModule(std::make_unique<AnimationModule>(world));
    if (window != nullptr && window->renderer() != nullptr) {
        auto render = std::make_unique<RenderModule>(world, window->renderer());
        render->setFrameStatsKey([&keys] { return keys.keyDown("f3"); });
        render->setPositionHook(drawnPosition);
        world.addModule(std::move(render));
    }
    auto ui = std::make_unique<UiModule>(world);
    ui->setInputBridge(std::make_unique<InputUiBridge>(keys, *ui));
    // Null when the block above made no render module; the interface then runs without drawing.
    if (RenderModule* render = world.module<RenderModule>()) {
        attachUiDrawing(*ui, *render);
    }
    world.addModule(std::move(ui));
}

} // namespace bb
