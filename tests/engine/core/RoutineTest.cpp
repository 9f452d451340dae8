/*
 * Drives coroutine routines and the fixed physics steps by running a World frame by frame with
 * chosen frame lengths. Waiter starts routines that note when they wake, and the tests compare
 * those notes with the scaled game time. The frame loop tests count fixedUpdate calls instead,
 * through the probe's journal or a counter.
 */
#include "Probe.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

namespace bb::test {
namespace {

class Waiter : public Component {
  public:
    std::vector<double> wokeAt;
    int frames = 0;
    Routine waitTwice(float seconds) {
        co_await wait(seconds);
        wokeAt.push_back(world().time().time());
        co_await wait(seconds);
        wokeAt.push_back(world().time().time());
    }
    // Never finishes by itself; it ends only when its owner is deactivated or destroyed.
    Routine countFrames() {
        for (;;) {
            co_await nextFrame();
            ++frames;
        }
    }
    // setActive is an ordinary call, so the body runs on to its next co_await: -1 is recorded and
    // -2 is not. The coroutine's frame therefore has to outlive that call.
    Routine stopMyselfAndOwner() {
        co_await nextFrame();
        gameObject().setActive(false); // ends this very routine
        wokeAt.push_back(-1);
        co_await nextFrame();
        wokeAt.push_back(-2);
    }
};

class Routines : public ::testing::Test {
  protected:
    TestData data;
    World world{data.root()};
    Waiter& waiter() {
        auto& o = world.createObject("Waiter");
        return *o.addComponent<Waiter>();
    }
    void frames(int n, float dt = frame60) {
        for (int i = 0; i < n; ++i) {
            world.runFrame(dt);
        }
    }
};

TEST_F(Routines, WaitCountsScaledTimeAndStandsStillAtTimeScaleZero) {
    Waiter& w = waiter();
    w.startRoutine(w.waitTwice(0.2f));
    frames(6, 0.02f);
    EXPECT_TRUE(w.wokeAt.empty()) << "0.12 s is not 0.2 s";
    world.time().setTimeScale(0);
    frames(100, 0.02f);
    EXPECT_TRUE(w.wokeAt.empty());
    // At scale 2 each 0.02 s frame counts as 0.04 s: 0.12 + 3 * 0.04 = 0.24. Six more frames add
    // another 0.24 s, enough for the second wait.
    world.time().setTimeScale(2);
    frames(3, 0.02f);
    ASSERT_EQ(w.wokeAt.size(), 1u);
    EXPECT_NEAR(w.wokeAt[0], 0.24, 1e-5) << "woken at the first frame boundary past 0.2 s";
    frames(6, 0.02f);
    EXPECT_EQ(w.wokeAt.size(), 2u);
}

TEST_F(Routines, NextFrameResumesOncePerFrameEvenAtTimeScaleZero) {
    Waiter& w = waiter();
    w.startRoutine(w.countFrames());
    world.time().setTimeScale(0);
    frames(5);
    EXPECT_EQ(w.frames, 5);
}

TEST_F(Routines, RoutinesEndWithDeactivationAndDestructionOfTheirOwner) {
    Waiter& a = waiter();
    Waiter& b = waiter();
    a.startRoutine(a.countFrames());
    b.startRoutine(b.countFrames());
    frames(2);
    a.gameObject().setActive(false);
    world.destroy(b.gameObject());
    frames(3);
    // Reactivating must not revive the routine, so the count stays at the 2 frames run before.
    a.gameObject().setActive(true);
    frames(3);
    EXPECT_EQ(a.frames, 2) << "deactivation ends the routine for good";
    EXPECT_EQ(world.routines().count(), 0u);
}

TEST_F(Routines, ARoutineThatDeactivatesItsOwnObjectEndsSafely) {
    Waiter& w = waiter();
    w.startRoutine(w.stopMyselfAndOwner());
    frames(4);
    EXPECT_EQ(w.wokeAt, (std::vector<double>{-1}));
    EXPECT_EQ(world.routines().count(), 0u);
}

TEST(FrameLoop, PhysicsStepsAreFixedAndCappedAtFivePerFrame) {
    registerProbes();
    TestData data;
    World world(data.root());
    world.createObject("P").addComponent<Probe>()->label = "p";
    auto steps = [&](float dt) {
        Probe::journal().clear();
        world.runFrame(dt);
        return std::count(Probe::journal().begin(), Probe::journal().end(), "step p");
    };
    // A frame of length 0 gets the start over without adding time towards a step.
    steps(0.0f); // start
    // With a step of 0.02 s, the first 0.01 s is carried over and the second completes one step.
    // 0.06 s gives three, and 1 s would give 50 without the cap.
    EXPECT_EQ(steps(0.01f), 0);
    EXPECT_EQ(steps(0.01f), 1);
    EXPECT_EQ(steps(0.06f), 3);
    EXPECT_EQ(steps(1.0f), 5) << "a long frame never runs more than five steps";
    world.time().setTimeScale(0);
    EXPECT_EQ(steps(0.5f), 0);
    EXPECT_EQ(world.time().deltaTime(), 0.0f);
}

/// Stops the clock from inside a physics step, as a pause opened by a step would.
class PausingProbe : public Component {
  public:
    int steps = 0;
    void fixedUpdate() override {
        // Every step stops the clock again, so a test must set the scale back before it can see
        // another.
        ++steps;
        world().time().setTimeScale(0);
    }
};

TEST(FrameLoop, ATimeScaleOfZeroSetInAStepStopsTheStepsLeftInTheFrame) {
    TestData data;
    World world(data.root());
    auto* probe = world.createObject("P").addComponent<PausingProbe>();
    world.runFrame(0.0f);  // start
    world.runFrame(0.06f); // three steps due
    EXPECT_EQ(probe->steps, 1);
    world.time().setTimeScale(1);
    world.runFrame(0.02f);
    EXPECT_EQ(probe->steps, 2) << "the dropped steps are not made up after the pause";
}

} // namespace
} // namespace bb::test
