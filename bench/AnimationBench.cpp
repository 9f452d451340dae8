/*
 * Times the animation stage for a crowd of animators that share one controller. The first use of
 * the bench data registers the component types and writes a sprite sheet and a controller to a
 * temporary folder, which the world then reads as its data. One full frame starts the objects,
 * after which each is put into idle or walk. The timed loop sets one trigger and calls the module
 * directly, so the rest of the frame stays out of the figure.
 */
#include "engine/animation/AnimationModule.h"
#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/SpriteRenderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace bb {
namespace {

/// Counts the footsteps the walk fires, as a character's sound hook would.
class Footsteps : public Component {
  public:
    int steps = 0;
    void Step() { ++steps; }
    // The Walk state's event in the controller JSON calls "Step" by this string, so both must
    // change together.
    static void describe(TypeBuilder<Footsteps>& t) { t.operation("Step", &Footsteps::Step); }
};

// A character controller: idle, walk (two footstep marks), attack and death clips of eight
// frames from an atlas, a hurt layer, and the usual parameters.
std::filesystem::path animationBenchData() {
    // A static local runs its initialiser once per process, so later calls return the same path
    // without registering types or writing files again.
    static const std::filesystem::path root = [] {
        Log::setEcho(false);
        registerRenderComponents();
        registerAnimationComponents();
        Registry::global().add<Footsteps>("Footsteps");
        auto dir = std::filesystem::temp_directory_path() /
                   ("bladebow-animation-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir / "sprites");
        std::filesystem::create_directories(dir / "animators");
        // The width of 256 is eight cells of 32 pixels, matching the rects written below.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 256, 32, 32, SDL_PIXELFORMAT_RGBA32);
        IMG_SavePNG(s, (dir / "sprites/c.png").string().c_str());
        SDL_FreeSurface(s);
        std::ostringstream sprites;
        std::ostringstream frames;
        for (int i = 0; i < 8; ++i) {
            // The comma goes before every entry but the first, and f3 gets the rect [96, 0, 32,
            // 32].
            sprites << (i ? ", " : "") << "\"f" << i << "\": {\"rect\": [" << i * 32
                    << ", 0, 32, 32]}";
            frames << (i ? ", " : "") << "\"f" << i << "\"";
        }
        // Frames are captured by reference, so clips can be built only after the loop above has
        // filled them. The marks text is pasted in as raw JSON and must be a valid array, "[]" for
        // none. Eight frames at 12 a second last about 0.67 s.
        auto clip = [&](const char* name, bool loop, const char* marks) {
            std::ostringstream c;
            c << '"' << name << "\": {\"frames\": [" << frames.str()
              << "], \"fps\": 12, \"loop\": " << (loop ? "true" : "false")
              << ", \"marks\": " << marks << "}";
            return c.str();
        };
        std::ofstream(dir / "sprites/c.json")
            << "{\"image\": \"c.png\", \"sprites\": {" << sprites.str() << "}, \"clips\": {"
            << clip("idle", true, "[]") << ", "
            << clip("walk", true, R"([{"name": "step", "frame": 2}, {"name": "step", "frame": 6}])")
            << ", " << clip("attack", false, R"([{"name": "hit", "frame": 3}])") << ", "
            << clip("death", false, "[]") << "}}";
        // Each motion is a file and a clip name after the '#', so these names must match the clips
        // written above.
        std::ofstream(dir / "animators/c.json") << R"({
          "parameters": [{"name": "Speed", "type": "float"}, {"name": "Attack", "type": "trigger"},
                         {"name": "Damage", "type": "trigger"}, {"name": "IsDead", "type": "bool"}],
          "layers": [
            {"name": "Base", "default": "Idle", "states": [
              {"name": "Idle", "motion": "sprites/c.json#idle"},
              {"name": "Walk", "motion": "sprites/c.json#walk", "events": [{"mark": "step", "call": "Step"}]},
              {"name": "Attack", "motion": "sprites/c.json#attack"},
              {"name": "Dead", "motion": "sprites/c.json#death"}],
             "transitions": [
              {"from": "any", "to": "Dead", "conditions": [{"parameter": "IsDead", "equals": true}]},
              {"from": "any", "to": "Attack", "conditions": [{"parameter": "Attack"}]},
              {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "Speed", "greater": 0.1}]},
              {"from": "Walk", "to": "Idle", "conditions": [{"parameter": "Speed", "less": 0.1}]},
              {"from": "Attack", "to": "Idle", "exitTime": 1, "duration": 0.1}]},
            {"name": "Hurt", "default": "None", "states": [
              {"name": "None"}, {"name": "Flinch", "motion": "sprites/c.json#death"}],
             "transitions": [
              {"from": "None", "to": "Flinch", "conditions": [{"parameter": "Damage"}]},
              {"from": "Flinch", "to": "None", "exitTime": 1}]}]})";
        return dir;
    }();
    return root;
}

// 500 characters, most walking at staggered phases, some idle or attacking; one frame of
// the animation stage at 60 frames a second.
void AnimatorsFrame(benchmark::State& state) {
    World world(animationBenchData());
    world.addModule(std::make_unique<AnimationModule>(world));
    std::string error;
    const Asset<AnimatorController> controller =
        world.data().assets().load<AnimatorController>("animators/c.json", error);
    std::vector<Animator*> animators;
    for (int i = 0; i < state.range(0); ++i) {
        GameObject& o = world.createObject("Character");
        o.addComponent<SpriteRenderer>();
        o.addComponent<Footsteps>();
        auto* a = o.addComponent<Animator>();
        a->setController(controller);
        animators.push_back(a);
    }
    world.runFrame(1.0f / 60.0f); // starts them
    for (std::size_t i = 0; i < animators.size(); ++i) {
        // Speed agrees with the state played: 0 is below the 0.1 that leaves Walk, and 1 is above
        // the 0.1 that leaves Idle. With 500 animators, 100 idle and 400 walk.
        animators[i]->setFloat("Speed", i % 5 == 0 ? 0.0f : 1.0f);
        animators[i]->play(i % 5 == 0 ? "Idle" : "Walk", 0, static_cast<float>(i) * 0.37f);
    }
    auto* module = world.module<AnimationModule>();
    int frame = 0;
    for (auto _ : state) {
        // A few strikes and hurts each frame, as a busy level has.
        Animator* a = animators[static_cast<std::size_t>(frame * 7) % animators.size()];
        // One animator is triggered per frame. As 7 and 500 share no factor, the index reaches all
        // 500 before it repeats: 0, 7, 14 and so on, with frame 72 giving 504 % 500 = 4. Both
        // numbers keep parity, so even indices get Damage and odd ones Attack.
        a->setTrigger((frame & 1) != 0 ? "Attack" : "Damage");
        module->animate(1.0f / 60.0f);
        ++frame;
    }
    state.counters["animators"] = static_cast<double>(animators.size());
}
BENCHMARK(AnimatorsFrame)->Arg(500)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace bb
