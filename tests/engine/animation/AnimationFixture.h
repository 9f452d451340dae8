#pragma once

#include "engine/animation/AnimatedColor.h"
#include "engine/animation/AnimationModule.h"
#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "tests/support/TestData.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace bb::test {

/// Receives animation events and records them in one shared journal.
class EventProbe : public Component {
  public:
    static std::vector<std::string>& journal() {
        static std::vector<std::string> lines;
        return lines;
    }
    Asset<AnimatorController> other;

    void Hit() { journal().push_back("Hit"); }
    void Step() { journal().push_back("Step"); }
    void Done() { journal().push_back("Done"); }
    void Swap() {
        journal().push_back("Swap");
        gameObject().getComponent<Animator>()->setController(other);
    }
    void Kill() {
        journal().push_back("Kill");
        world().destroy(gameObject());
    }
    void Hide() {
        journal().push_back("Hide");
        gameObject().setActive(false);
    }
    void Go() {
        journal().push_back("Go");
        gameObject().getComponent<Animator>()->setTrigger("Go");
    }

    static void describe(TypeBuilder<EventProbe>& t) {
        t.field("other", &EventProbe::other)
            .operation("Hit", &EventProbe::Hit)
            .operation("Step", &EventProbe::Step)
            .operation("Done", &EventProbe::Done)
            .operation("Swap", &EventProbe::Swap)
            .operation("Kill", &EventProbe::Kill)
            .operation("Hide", &EventProbe::Hide)
            .operation("Go", &EventProbe::Go);
    }
};

/// A component with a colour the animator may key, standing in for any tinted thing.
class Tint : public Component {
  public:
    KeyValue rgba{1, 1, 1, 1};
};

/// A world with the animation module over a temporary data folder, and helpers to put one
/// animated object in it.
class AnimationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        registerAnimationComponents();
        static const bool once = [] {
            Registry::global().add<EventProbe>("EventProbe");
            Registry::global().add<Tint>("Tint");
            addAnimatedColorType<Tint>([](const Tint& t) { return t.rgba; },
                                       [](Tint& t, const KeyValue& v) { t.rgba = v; });
            return true;
        }();
        (void)once;
        EventProbe::journal().clear();
        Log::clear();
        Log::setEcho(false);
    }
    void TearDown() override { Log::setEcho(true); }

    /// Writes a controller and a scene holding "Thing" (Animator + EventProbe) with the given
    /// children, loads it and runs one frame at time scale 0 so the animator has started. The
    /// journal starts empty.
    Animator& spawn(const std::string& controllerJson, const std::string& children = "[]",
                    const std::string& extraComponents = "") {
        data.write(controllerFile, controllerJson);
        data.write("scene.json", R"({"objects": [{"name": "Thing", "components": [
            {"type": "Animator", "controller": ")" +
                                     controllerFile + R"("},
            {"type": "EventProbe", "other": )" +
                                     otherController + "}" + extraComponents +
                                     R"(], "children": )" + children + "}]}");
        world = std::make_unique<World>(data.root());
        world->addModule(std::make_unique<AnimationModule>(*world));
        EXPECT_TRUE(loadScene(*world, "scene.json"));
        GameObject* thing = world->find("Thing");
        EXPECT_NE(thing, nullptr);
        Animator* animator = thing->getComponent<Animator>();
        EXPECT_NE(animator, nullptr);
        frame(0);
        journal().clear();
        return *animator;
    }

    /// One frame of `seconds` of game time.
    void frame(float seconds) {
        if (seconds == 0) {
            world->time().setTimeScale(0);
            world->runFrame(test::frame60);
            world->time().setTimeScale(1);
        } else {
            world->runFrame(seconds);
        }
    }
    void frames(int count, float seconds) {
        for (int i = 0; i < count; ++i) {
            frame(seconds);
        }
    }

    std::vector<std::string>& journal() { return EventProbe::journal(); }
    /// Lines of the log that contain every one of the parts.
    static int logLines(const std::vector<std::string>& parts) {
        return static_cast<int>(
            std::count_if(Log::lines().begin(), Log::lines().end(), [&](const std::string& l) {
                return std::all_of(parts.begin(), parts.end(), [&](const std::string& p) {
                    return l.find(p) != std::string::npos;
                });
            }));
    }

    TestData data;
    std::unique_ptr<World> world;
    std::string controllerFile = "animators/test.json";
    /// The "other" field of the probe: a second controller for swaps, or null.
    std::string otherController = "null";
};

} // namespace bb::test
