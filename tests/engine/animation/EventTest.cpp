/*
 * Checks when animation events reach their handlers, using the shared journal of the probe
 * component as the record. A frame covers its start time but not its end time, so adjoining frames
 * neither repeat nor lose an event. The tests vary frame lengths, cross a transition within one
 * frame, stop time, let handlers alter the animator or its object, and name an operation that no
 * component has.
 */
#include "AnimationFixture.h"

namespace bb::test {
namespace {

// A one-second loop with events at its start and middle, and a half-second strike whose
// last event sits exactly on its exit point.
const char* const eventMachine = R"({
 "parameters": [{"name": "Attack", "type": "trigger"}, {"name": "Go", "type": "trigger"}],
 "clips": {"loop": {"length": 1, "loop": true}, "strike": {"length": 0.5}},
 "layers": [{"name": "Base", "default": "Loop",
   "states": [
     {"name": "Loop", "motion": "loop",
      "events": [{"time": 0, "call": "Step"}, {"time": 0.5, "call": "Hit"}]},
     {"name": "Strike", "motion": "strike",
      "events": [{"time": 0.25, "call": "Hit"}, {"time": 0.5, "call": "Done"}]},
     {"name": "Gone", "motion": "strike"}
   ],
   "transitions": [
     {"from": "Loop", "to": "Strike", "conditions": [{"parameter": "Attack"}]},
     {"from": "Strike", "to": "Loop", "exitTime": 1},
     {"from": "any", "to": "Gone", "conditions": [{"parameter": "Go"}]}
   ]}]})";

TEST_F(AnimationTest, EventsFireOncePerCrossingWhateverTheFrameLengths) {
    // In the uneven row the frames end at 0.375, 0.4375, 1.25 and 1.5. The first fires Step, the
    // third crosses 0.5 and 1 and so fires Hit and Step, and the last stops exactly on the next
    // Hit without firing it. Likewise, sixteen frames of 0.125 end at 2, just short of a third
    // Step.
    const struct {
        const char* name;
        std::vector<float> frames;
        std::vector<std::string> expected;
    } rows[] = {
        {"short frames over two passes",
         std::vector<float>(16, 0.125f),
         {"Step", "Hit", "Step", "Hit"}},
        {"one frame over two passes", {2.0f}, {"Step", "Hit", "Step", "Hit"}},
        {"a long frame, then the start of the third pass",
         {2.0f, 0.125f},
         {"Step", "Hit", "Step", "Hit", "Step"}},
        {"a frame ending exactly on an event leaves it to the next", {0.5f}, {"Step"}},
        {"a frame starting exactly on an event fires it", {0.5f, 0.125f}, {"Step", "Hit"}},
        {"uneven frames", {0.375f, 0.0625f, 0.8125f, 0.25f}, {"Step", "Hit", "Step"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        spawn(eventMachine);
        for (float seconds : row.frames) {
            frame(seconds);
        }
        EXPECT_EQ(journal(), row.expected);
    }
}

TEST_F(AnimationTest, LongFrameCarriesOnPastAnExitPointIntoTheNextState) {
    Animator& a = spawn(eventMachine);
    frame(0.25f); // Step at 0
    a.setTrigger("Attack");
    journal().clear();
    // Strike [0, 0.5] (Hit, Done), back to the loop for the remaining 0.5 s (Step at 0).
    frame(1.0f);
    // The whole second counts from the start of Strike, although Loop was at 0.25 when the trigger
    // was set. Done fires even though it lies on the exit point, and Loop's own Hit at 0.5 is left
    // to the next frame.
    EXPECT_EQ(journal(), (std::vector<std::string>{"Hit", "Done", "Step"}));
    EXPECT_EQ(a.currentStateName(), "Loop");
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0.5f);
}

TEST_F(AnimationTest, NoEventFiresAtTimeScaleZero) {
    spawn(eventMachine);
    // The animator stands exactly on the Step event at time 0, so a frame of no length must not
    // count as reaching it.
    for (int i = 0; i < 20; ++i) {
        frame(0);
    }
    EXPECT_TRUE(journal().empty());
    frame(0.125f);
    EXPECT_EQ(journal(), (std::vector<std::string>{"Step"}));
}

TEST_F(AnimationTest, HandlersMayChangeTheAnimatorOrItsObject) {
    data.write("animators/plain.json", R"({"layers": [{"states": [{"name": "Still"}]}]})");
    otherController = R"("animators/plain.json")";
    // The tested call sits between two Hits: the first proves that events arrive, the second shows
    // whether the rest of the frame's events survive the call.
    auto withMiddle = [](const std::string& call) {
        return R"({"parameters": [{"name": "Go", "type": "trigger"}],
          "clips": {"loop": {"length": 1, "loop": true}},
          "layers": [{"name": "Base", "states": [
            {"name": "Loop", "motion": "loop", "events": [{"time": 0.25, "call": "Hit"},
             {"time": 0.5, "call": ")" +
               call + R"("}, {"time": 0.75, "call": "Hit"}]},
            {"name": "Gone"}],
           "transitions": [{"from": "any", "to": "Gone", "conditions": [{"parameter": "Go"}]}]}]})";
    };
    const struct {
        const char* call;
        std::vector<std::string> expected;
        bool alive;
        const char* stateAfter;
    } rows[] = {
        // A swapped controller's states are gone: the old events stop.
        {"Swap", {"Hit", "Swap"}, true, "Still"},
        // Deactivated: nothing more fires on it.
        {"Hide", {"Hit", "Hide"}, true, "Loop"},
        // Destruction waits for the frame's end; the frame's events still arrive.
        {"Kill", {"Hit", "Kill", "Hit"}, false, ""},
        // A parameter set by a handler acts on the next frame.
        {"Go", {"Hit", "Go", "Hit"}, true, "Gone"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.call);
        journal().clear();
        spawn(withMiddle(row.call));
        // The reference turns false once the object is destroyed, where a plain pointer would
        // dangle after the Kill row.
        Ref<GameObject> thing(world->find("Thing"));
        // One frame spans all three events, so the handler runs while a later event of the same
        // frame is still due.
        frame(1.0f);
        EXPECT_EQ(journal(), row.expected);
        EXPECT_EQ(static_cast<bool>(thing), row.alive);
        if (row.alive) {
            // The state is read a frame later because the trigger set by Go is only acted on then;
            // in its own frame the second Hit still came from Loop.
            frame(0.125f);
            EXPECT_EQ(thing->getComponent<Animator>()->currentStateName(), row.stateAfter);
        }
    }
}

TEST_F(AnimationTest, AnEventNoComponentHandlesLogsOnceAndTheOthersStillFire) {
    spawn(R"({"clips": {"loop": {"length": 1, "loop": true}},
      "layers": [{"states": [{"name": "Loop", "motion": "loop",
        "events": [{"time": 0.25, "call": "Vanish"}, {"time": 0.5, "call": "Hit"}]}]}]})");
    // Each frame is a full pass, so Vanish comes due three times but may be logged only once.
    frames(3, 1.0f);
    EXPECT_EQ(journal(), (std::vector<std::string>{"Hit", "Hit", "Hit"}));
    EXPECT_EQ(logLines({"'Vanish'", "Thing", "animators/test.json", "Loop"}), 1);
}

} // namespace
} // namespace bb::test
