/*
 * Checks which components a frame calls, in which order, and how the world finds its modules by
 * type. Small component classes write a line to a shared journal from the hook they override, and
 * the fixture's frame() runs one frame and returns the lines it produced. Comparing whole journals
 * shows calls that are missing, extra or out of order.
 */
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "tests/support/TestData.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace bb::test {
namespace {

std::vector<std::string>& journal() {
    static std::vector<std::string> lines;
    return lines;
}
// Writes lines such as "update A": the hook, then the name of the object that owns the component.
void note(const Component& c, const char* hook) {
    journal().push_back(std::string(hook) + " " + c.gameObject().name());
}

class Stepper : public Component {
  public:
    void fixedUpdate() override { note(*this, "step"); }
};
class Updater : public Component {
  public:
    void update() override { note(*this, "update"); }
};
class Late : public Component {
  public:
    void lateUpdate() override { note(*this, "late"); }
};
/// Overrides nothing itself: it has its base's update.
class Inheritor : public Updater {};
// Has no hook of its own and no base that has one, so its object must not appear in a journal.
class Quiet : public Component {};

/// In its first update, adds enough components to move the lists, and switches an object off.
class Meddler : public Component {
  public:
    void update() override {
        note(*this, "update");
        // Later frames add nothing more, which keeps the number of added components at exactly 64.
        if (done_) {
            return;
        }
        done_ = true;
        for (int i = 0; i < 64; ++i) {
            world().createObject("Added").addComponent<Updater>();
        }
        if (GameObject* victim = world().find("Victim")) {
            victim->setActive(false);
        }
    }

  private:
    bool done_ = false;
};

class FrameHooks : public ::testing::Test {
  protected:
    void SetUp() override {
        // The two types placed from JSON need a registered name; the others are added directly in
        // code. The registry outlives a test, hence the static.
        static const bool once = [] {
            Registry::global().add<Updater>("HookUpdater");
            Registry::global().add<Late>("HookLate");
            return true;
        }();
        (void)once;
        journal().clear();
    }
    // Clears first, so the result covers a single frame, and returns a copy that later frames
    // don't change. One fixed delta of time makes fixedUpdate run once.
    std::vector<std::string> frame() {
        journal().clear();
        world.runFrame(Time::fixedDeltaTime);
        return journal();
    }
    TestData data;
    // Must stay below data, since members are initialized in order and this one needs data's root.
    World world{data.root()};
};

TEST_F(FrameHooks, EachHookReachesTheComponentsWhoseClassHasItInCreationOrder) {
    // Placed from data: the registry tells the kinds' hooks.
    data.write("s.json", R"({"objects": [{"name": "A", "components": [
        {"type": "HookLate"}, {"type": "HookUpdater"}]}]})");
    std::string error;
    ASSERT_TRUE(world.loadSceneFile("s.json", error)) << error;
    world.createObject("B").addComponent<Updater>();
    world.createObject("C").addComponent<Stepper>();
    world.createObject("D").addComponent<Quiet>();
    GameObject& e = world.createObject("E");
    e.addComponent<Late>();
    e.addComponent<Inheritor>();
    world.createObject("F").addComponent<Stepper>();
    // Neither the template nor the registry tells this one's hooks: every hook is tried.
    world.createObject("G").addComponent(std::make_unique<Updater>(), nullptr);
    // All of one hook's calls finish before the next hook begins, and within a hook creation order
    // decides. A lists HookLate first, yet its update still comes before its lateUpdate.
    EXPECT_EQ(frame(), (std::vector<std::string>{"step C", "step F", "update A", "update B",
                                                 "update E", "update G", "late A", "late E"}));
}

TEST_F(FrameHooks, AComponentAddedDuringAPassWaitsAndOneSwitchedOffIsSkipped) {
    world.createObject("First").addComponent<Meddler>();
    world.createObject("Victim").addComponent<Updater>();
    world.createObject("Last").addComponent<Updater>();
    // First's update switches Victim off before the pass gets to it, and the 64 new Updaters are
    // not called in the pass that added them.
    EXPECT_EQ(frame(), (std::vector<std::string>{"update First", "update Last"}));
    const auto next = frame();
    EXPECT_EQ(std::count(next.begin(), next.end(), "update Added"), 64);
    EXPECT_EQ(std::count(next.begin(), next.end(), "update Victim"), 0);
    // Older components keep their places ahead of the added ones.
    EXPECT_EQ(next.front(), "update First");
    EXPECT_EQ(next[1], "update Last");
}

TEST_F(FrameHooks, DestroyedAndDisabledComponentsLeaveTheirHooks) {
    GameObject& a = world.createObject("A");
    auto* update = a.addComponent<Updater>();
    auto* late = a.addComponent<Late>();
    world.createObject("B").addComponent<Updater>();
    frame();
    world.destroy(*update);
    // Disabling takes effect at once, so "late A" is already gone from the frame in which the
    // destroyed Updater still runs.
    late->setEnabled(false);
    EXPECT_EQ(frame(), (std::vector<std::string>{"update A", "update B"}))
        << "destruction waits for the frame's end";
    EXPECT_EQ(frame(), (std::vector<std::string>{"update B"}));
    late->setEnabled(true);
    EXPECT_EQ(frame(), (std::vector<std::string>{"update B", "late A"}));
}

class Service : public EngineModule {};
class SpecialService : public Service {};
class Other : public EngineModule {};

TEST_F(FrameHooks, ModulesAreFoundByTheirTypeOrABaseAndAnAddedOneIsSeen) {
    // Asking before the module exists matters: if the world remembered this null answer, the
    // look-up after addModule would fail.
    EXPECT_EQ(world.module<Service>(), nullptr);
    auto made = std::make_unique<SpecialService>();
    // The world takes ownership below, so the plain pointer is kept to compare against.
    SpecialService* special = made.get();
    world.addModule(std::move(made));
    EXPECT_EQ(world.module<Service>(), special) << "a look-up before the module came is forgotten";
    EXPECT_EQ(world.module<SpecialService>(), special);
    EXPECT_EQ(world.module<Other>(), nullptr);
    auto other = std::make_unique<Other>();
    Other* o = other.get();
    world.addModule(std::move(other));
    EXPECT_EQ(world.module<Other>(), o);
    EXPECT_EQ(world.module<Service>(), special);
}

} // namespace
} // namespace bb::test
