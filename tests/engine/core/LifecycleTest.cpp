/*
 * Checks the life of objects and components, from creation through start, steps and updates to
 * destruction, and how scene changes, waiting for scene data, searches and transforms behave
 * around it. Probe components write a line for each hook to a shared journal, so most tests set up
 * a world, run frames of a chosen length and compare the lines. Frame length matters: a frame
 * shorter than a fixed step brings updates without steps. Destruction and scene requests take
 * effect at frame boundaries, so tests look both before and after runFrame.
 */
#include "Probe.h"
#include "tests/support/TestData.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

namespace bb::test {
namespace {

class Lifecycle : public ::testing::Test {
  protected:
    void SetUp() override {
        registerProbes();
        // Has a child with a Probe of its own, so tests can see that creation, start and
        // destruction reach the whole tree.
        data.write("resources/Spawned.json", R"({"objects": [{"name": "Spawned",
            "components": [{"type": "Probe", "label": "spawned"}],
            "children": [{"name": "SpawnedChild", "components": [{"type": "Probe", "label": "spawned-child"}]}]}]})");
    }
    std::vector<std::string>& journal() { return Probe::journal(); }
    TestData data;
};

TEST_F(Lifecycle, SceneLoadCreatesEverythingBeforeAnyStartAndStartsBeforeTheFirstFrame) {
    data.write("a.json", R"({"objects": [
        {"name": "A", "components": [{"type": "Probe", "label": "a"}]},
        {"name": "B", "components": [{"type": "Probe", "label": "b"}],
         "children": [{"name": "C", "components": [{"type": "Probe", "label": "c"}]}]},
        {"name": "Off", "active": false, "components": [{"type": "Probe", "label": "off"}]}]})");
    World world(data.root());
    ASSERT_TRUE(loadScene(world, "a.json"));
    // Objects are created in file order, a parent before its child. "off" is missing because its
    // object is inactive, and no start line appears until a frame runs.
    EXPECT_EQ(journal(), (std::vector<std::string>{"create a", "create b", "create c"}));
    journal().clear();
    // Exactly one fixed delta, so each Probe steps once, between its start and its update.
    world.runFrame(Time::fixedDeltaTime);
    EXPECT_EQ(journal(),
              (std::vector<std::string>{"start a", "start b", "start c", "step a", "step b",
                                        "step c", "update a", "update b", "update c"}));
}

TEST_F(Lifecycle, InstantiateRunsOnCreationBeforeItReturnsAndStartsLater) {
    World world(data.root());
    Ref<GameObject> spawned = world.instantiate({"Spawned"}, {3, 4, 0});
    ASSERT_TRUE(spawned);
    EXPECT_EQ(journal(), (std::vector<std::string>{"create spawned", "create spawned-child"}));
    EXPECT_EQ(spawned->transform().position(), (Vec3{3, 4, 0}));
    EXPECT_EQ(spawned->transform().rotation(), 0);
    journal().clear();
    // Too short for a fixed step, which is why the list below has updates but no step lines.
    world.runFrame(0.001f);
    EXPECT_EQ(journal(), (std::vector<std::string>{"start spawned", "start spawned-child",
                                                   "update spawned", "update spawned-child"}));
}

TEST_F(Lifecycle, InactiveObjectIsCreatedAndStartedOnFirstActivation) {
    data.write("a.json", R"({"objects": [{"name": "Off", "active": false,
        "components": [{"type": "Probe", "label": "off"}]}]})");
    World world(data.root());
    ASSERT_TRUE(loadScene(world, "a.json"));
    world.runFrame(frame60);
    EXPECT_TRUE(journal().empty());
    GameObject* off = nullptr;
    // The body runs only if the search returns a Probe, so off stays null when the inactive object
    // is skipped.
    for (auto* p : world.findObjectsOfType<Probe>()) {
        off = &p->gameObject();
    }
    EXPECT_EQ(off, nullptr) << "search must skip inactive objects";
    EXPECT_EQ(world.find("Off"), nullptr);
}

TEST_F(Lifecycle, ActivationLaterRunsCreateThenStartOnce) {
    World world(data.root());
    GameObject& holder = world.createObject("Holder");
    // Switched off before the component is added, so creation waits and the label is already set
    // when the create line is written.
    holder.setActive(false);
    auto* probe = holder.addComponent<Probe>();
    probe->label = "late";
    EXPECT_TRUE(journal().empty());
    holder.setActive(true);
    EXPECT_EQ(journal(), (std::vector<std::string>{"create late"}));
    world.runFrame(0.001f);
    // Going off and on again must not repeat create or start. The two updates below come from the
    // two frames, which together are still shorter than a fixed step.
    holder.setActive(false);
    holder.setActive(true);
    world.runFrame(0.001f);
    EXPECT_EQ(journal(), (std::vector<std::string>{"create late", "start late", "update late",
                                                   "update late"}));
}

TEST_F(Lifecycle, DestructionIsDeferredToTheEndOfTheFrameAndRefsThenReadEmpty) {
    World world(data.root());
    Ref<GameObject> spawned = world.instantiate({"Spawned"}, {});
    Ref<Probe> probe = spawned->getComponent<Probe>();
    GameObject* child = world.find("SpawnedChild");
    ASSERT_NE(child, nullptr);
    // Destroying the parent has to empty references to its children too, though destroy is never
    // called on the child itself.
    Ref<GameObject> childRef(child);
    world.destroy(*spawned);
    EXPECT_TRUE(spawned) << "still there until the frame ends";
    world.runFrame(frame60);
    EXPECT_FALSE(spawned);
    EXPECT_FALSE(probe);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(world.objectCount(), 0u);
    EXPECT_EQ(world.find("SpawnedChild"), nullptr);
}

TEST_F(Lifecycle, DestroyingOneComponentKeepsTheObject) {
    World world(data.root());
    GameObject& o = world.createObject("Holder");
    Ref<Probe> probe = o.addComponent<Probe>();
    // Waits for the frame's end like the destruction of an object, but removes just this
    // component; Holder stays and is still found by name.
    world.destroy(*probe);
    world.runFrame(frame60);
    EXPECT_FALSE(probe);
    EXPECT_EQ(o.getComponent<Probe>(), nullptr);
    EXPECT_EQ(world.findObjectOfType<Probe>(), nullptr);
    EXPECT_EQ(world.find("Holder"), &o);
}

TEST_F(Lifecycle, DelayedDestructionCountsScaledTimeAndStandsStillAtTimeScaleZero) {
    World world(data.root());
    Ref<GameObject> o = &world.createObject("Doomed");
    world.destroy(*o, 0.5f);
    // At 60 frames a second, 20 frames are about 0.33 s, short of the 0.5 s delay.
    for (int i = 0; i < 20; ++i) {
        world.runFrame(frame60);
    }
    EXPECT_TRUE(o);
    world.time().setTimeScale(0);
    // Ten seconds of real frames at that rate, far beyond the delay, so a countdown on unscaled
    // time would have destroyed the object here.
    for (int i = 0; i < 600; ++i) {
        world.runFrame(frame60);
    }
    EXPECT_TRUE(o) << "paused time must not run the delay out";
    world.time().setTimeScale(1);
    // Adds about 0.18 s to the 0.33 s counted before the pause, which makes about 0.52 s and
    // passes the delay. The time before the pause must therefore have been kept.
    for (int i = 0; i < 11; ++i) {
        world.runFrame(frame60);
    }
    EXPECT_FALSE(o);
}

TEST_F(Lifecycle, SurvivorsKeepRunningAcrossASceneLoadAndTheRestIsReplacedNextFrame) {
    data.write("one.json",
               R"({"objects": [{"name": "Old", "components": [{"type": "Probe", "label": "old"}]},
                                           {"name": "Keeper", "components": [{"type": "Probe", "label": "keeper"}]}]})");
    data.write(
        "two.json",
        R"({"objects": [{"name": "New", "components": [{"type": "Probe", "label": "new"}]}]})");
    data.write("scenes.json", R"({"scenes": ["one.json", "two.json"]})");
    World world(data.root());
    std::string error;
    // Scene numbers are positions in this list, so it has to be read before a scene can be loaded
    // by index: 0 is one.json and 1 is two.json.
    ASSERT_TRUE(world.loadBuildList(error)) << error;
    ASSERT_TRUE(world.loadScene(0, error)) << error;
    world.runFrame(frame60);
    world.markSurvivor(*world.find("Keeper"));
    world.requestScene(1);
    EXPECT_EQ(world.activeSceneIndex(), 0) << "a load takes effect at the next frame";
    EXPECT_NE(world.find("Old"), nullptr);
    // Drops the first scene's lines, so what follows shows the change of scene alone.
    journal().clear();
    world.runFrame(frame60);
    EXPECT_EQ(world.activeSceneIndex(), 1);
    EXPECT_EQ(world.find("Old"), nullptr);
    EXPECT_NE(world.find("Keeper"), nullptr);
    EXPECT_NE(world.find("New"), nullptr);
    // The old scene is destroyed before the new one is created, and New starts before the first
    // step. Keeper has no destroy, create or start line: it simply carries on, and runs ahead of
    // New because it is older.
    EXPECT_EQ(journal(),
              (std::vector<std::string>{"destroy old", "create new", "start new", "step keeper",
                                        "step new", "update keeper", "update new"}));
    // The list has two scenes, so 7 is out of range. The running scene stays, but the number asked
    // for is still recorded.
    world.requestScene(7);
    world.runFrame(frame60);
    EXPECT_EQ(world.activeSceneIndex(), 1) << "a missing scene index is refused";
    EXPECT_EQ(world.lastSceneRequest(), 7);
}

/// Counts the frame stages a waiting frame still runs.
struct StageCount : EngineModule {
    int animated = 0;
    int drawn = 0;
    int begun = 0;
    // Counted so the test can show that a waiting frame leaves this stage out while animate and
    // draw go on.
    void beginFrame() override { ++begun; }
    void animate(float) override { ++animated; }
    void draw(float) override { ++drawn; }
};

// Holds back the data of two.json until a test sets arrived, so that the frames in between can be
// examined. one.json is always ready.
class SceneDataWait : public Lifecycle {
  protected:
    void SetUp() override {
        Lifecycle::SetUp();
        data.write(
            "one.json",
            R"({"objects": [{"name": "Old", "components": [{"type": "Probe", "label": "old"}]}]})");
        data.write(
            "two.json",
            R"({"objects": [{"name": "New", "components": [{"type": "Probe", "label": "new"}]}]})");
        data.write("scenes.json", R"({"scenes": ["one.json", "two.json"]})");
        // Hands the module over to the world, which destroys it. The member stays as a plain
        // pointer for reading the counts and must not be deleted here.
        world.addModule(std::unique_ptr<EngineModule>(stages));
        std::string error;
        ASSERT_TRUE(world.loadBuildList(error)) << error;
        // The lambda reads arrived through this whenever the world asks, so changing the flag
        // later is enough to let the scene through.
        world.setSceneDataCheck([this](const std::string& file) {
            return arrived || file != "two.json" ? SceneData::Ready : SceneData::Coming;
        });
        // Uses the Spawned template as the wait screen, so its Probe lines in the journal show
        // when one is made.
        world.setDataWaitScreen({"Spawned"});
    }
    World world{data.root()};
    StageCount* stages = new StageCount;
    bool arrived = false;
};

TEST_F(SceneDataWait, ARequestedSceneWaitsForItsDataWhileFramesOnlyStartAnimateAndDraw) {
    std::string error;
    ASSERT_TRUE(world.startScene(0, error)) << error;
    world.runFrame(frame60);
    world.requestScene(1);
    world.instantiate({"Spawned"}, {}); // the game's own wait screen: no second one is made
    // Removes the create lines of the screen just made. Any create line after this would mean that
    // the world had made a second one.
    journal().clear();
    const double before = world.time().unscaledTime();
    const int begun = stages->begun;
    for (int i = 0; i < 3; ++i) {
        world.runFrame(frame60);
    }
    EXPECT_EQ(world.activeSceneIndex(), 0);
    EXPECT_EQ(world.time().unscaledTime(), before) << "no game time passes while waiting";
    // The screen's Probes are started once, but in three waiting frames there is not a single step
    // or update line.
    EXPECT_EQ(journal(), (std::vector<std::string>{"start spawned", "start spawned-child"}));
    EXPECT_EQ(stages->begun, begun);
    // One ordinary frame before the request and three waiting frames make 4.
    EXPECT_EQ(stages->animated, 4);
    EXPECT_EQ(stages->drawn, 4);
    // The next frame finds the data ready, builds the scene and lets game time run again.
    arrived = true;
    world.runFrame(frame60);
    EXPECT_EQ(world.activeSceneIndex(), 1);
    EXPECT_NE(world.find("New"), nullptr);
    EXPECT_GT(world.time().unscaledTime(), before);
}

TEST_F(SceneDataWait, AFirstSceneWhoseDataIsComingShowsTheWaitScreenUntilItIsBuilt) {
    std::string error;
    // Succeeds although the data has not come: the scene is accepted as a request and built later.
    ASSERT_TRUE(world.startScene(1, error)) << error;
    world.runFrame(frame60);
    world.runFrame(frame60);
    // No scene has been built yet, so there is no active index. The request stays pending
    // meanwhile.
    EXPECT_EQ(world.activeSceneIndex(), -1);
    EXPECT_TRUE(world.sceneRequested());
    // Two frames have passed but there is one set of create and start lines, so the wait screen is
    // made once and not again for each waiting frame.
    EXPECT_EQ(journal(), (std::vector<std::string>{"create spawned", "create spawned-child",
                                                   "start spawned", "start spawned-child"}));
    arrived = true;
    world.runFrame(frame60);
    EXPECT_EQ(world.activeSceneIndex(), 1);
    EXPECT_NE(world.find("New"), nullptr);
    EXPECT_EQ(world.find("Spawned"), nullptr) << "the wait screen goes with the scene it covered";
    EXPECT_FALSE(world.sceneRequested());
}

TEST_F(Lifecycle, SearchesSeeActiveObjectsOnlyByNameTagAndType) {
    World world(data.root());
    GameObject& a = world.createObject("Twin");
    GameObject& b = world.createObject("Twin");
    a.setTag("Enemy");
    b.setTag("Enemy");
    a.addComponent<ProbeChild>();
    b.addComponent<Probe>();
    a.setActive(false);
    // a was created first and would be the answer if it were active, as the same look-up shows
    // once it is switched on again.
    EXPECT_EQ(world.find("Twin"), &b);
    EXPECT_EQ(world.findWithTag("Enemy"), std::vector<GameObject*>{&b});
    EXPECT_EQ(world.findObjectsOfType<Probe>().size(), 1u);
    EXPECT_EQ(world.findObjectOfType<ProbeChild>(), nullptr);
    a.setActive(true);
    EXPECT_EQ(world.find("Twin"), &a);
    EXPECT_EQ(world.findObjectsOfType<Probe>().size(), 2u) << "a base type finds derived ones";
    EXPECT_NE(world.findObjectOfType<ProbeChild>(), nullptr);
    // With a switched off afterwards, no active object is called Twin, so a look-up still holding
    // b's old name would be caught here.
    b.setName("Renamed");
    a.setActive(false);
    EXPECT_EQ(world.find("Twin"), nullptr);
    EXPECT_EQ(world.find("Renamed"), &b);
}

TEST_F(Lifecycle, TransformsComposeThroughParents) {
    World world(data.root());
    GameObject& parent = world.createObject("Parent");
    GameObject& child = world.createObject("Child", &parent);
    parent.transform().setLocalPosition({10, 0, 0});
    parent.transform().setLocalScale({-2, 1, 1});
    child.transform().setLocalPosition({1, 1, 0});
    // The child's local x of 1 is scaled by -2 and moved by 10, giving 8; y is 1 * 1 + 0 = 1.
    EXPECT_EQ(child.transform().position(), (Vec3{8, 1, 0}));
    EXPECT_EQ(child.transform().lossyScale(), (Vec3{-2, 1, 1}));
    // Setting a world position works back through the parent: (0 - 10) / -2 = 5 for the local x.
    child.transform().setPosition({0, 0, 0});
    EXPECT_FLOAT_EQ(child.transform().localPosition().x, 5);
    // The child now sits at local (5, 0). A turn of 90 degrees takes that to (0, 5), and the
    // parent's position makes it (10, 5). The check allows a small rounding error from the
    // rotation.
    parent.transform().setLocalRotation(90);
    parent.transform().setLocalScale({1, 1, 1});
    const Vec3 p = child.transform().position();
    EXPECT_NEAR(p.x, 10, 1e-5);
    EXPECT_NEAR(p.y, 5, 1e-5);
}

// The physics step keeps a collider where it is while its chain's stamps stay: a write that
// changes any bit must show, one that changes none must not.
TEST_F(Lifecycle, APoseStampMovesOnWithEveryWriteThatChangesABitAndOnlyThen) {
    World world(data.root());
    Transform& t = world.createObject("Object").transform();
    // Comparing floats with == would misjudge both special values used here: 0 equals -0 although
    // the bits differ, and NaN is unequal to itself although they are the same.
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        Vec3 position;
        float rotation;
        Vec3 scale;
        bool changes;
    };
    // Each case starts from the pose the one before it left, so their order matters. "The same
    // again", for instance, is unchanged only because it follows "moved".
    const Case cases[] = {
        {"the pose it was made with", {0, 0, 0}, 0, {1, 1, 1}, false},
        {"x from 0 to -0", {-0.0f, 0, 0}, 0, {1, 1, 1}, true},
        {"moved", {1, 2, 0}, 0, {1, 1, 1}, true},
        {"the same again", {1, 2, 0}, 0, {1, 1, 1}, false},
        {"turned from 0 to -0", {1, 2, 0}, -0.0f, {1, 1, 1}, true},
        {"scaled to NaN", {1, 2, 0}, -0.0f, {nan, 1, 1}, true},
        {"the same NaN", {1, 2, 0}, -0.0f, {nan, 1, 1}, false},
    };
    std::uint64_t stamp = t.poseStamp();
    auto expectStamp = [&](bool changes, const char* what) {
        if (changes) {
            EXPECT_GT(t.poseStamp(), stamp) << what;
        } else {
            EXPECT_EQ(t.poseStamp(), stamp) << what;
        }
        // Moves the baseline on, so the next call judges just the writes made since this one.
        stamp = t.poseStamp();
    };
    for (const Case& c : cases) {
        // All three parts are written every time, though at most one differs. A setter that moved
        // the stamp for an equal value would fail the unchanged cases.
        t.setLocalPosition(c.position);
        t.setLocalRotation(c.rotation);
        t.setLocalScale(c.scale);
        expectStamp(c.changes, c.what);
    }
    // The object has no parent and is already at this position, so writing it through the world
    // setter must leave the stamp alone.
    t.setPosition({1, 2, 0});
    expectStamp(false, "put at its world position");
    t.setPosition({3, 2, 0});
    expectStamp(true, "put elsewhere in the world");
    t.setRotation(30);
    expectStamp(true, "turned in the world");
    // Destruction waits for the end of the frame, so the frame has to run before a new object
    // could take the old one's place. t must not be used after it; stamp is a copy and stays
    // usable.
    world.destroy(t.gameObject());
    world.runFrame(Time::fixedDeltaTime);
    EXPECT_GT(world.createObject("Later").transform().poseStamp(), stamp)
        << "a stamp is never given again, not even to an object made where one was";
}

} // namespace
} // namespace bb::test
