/*
 * Drives an Animator through one shared controller and checks how its state machine picks, times
 * and ends transitions. machine() returns that controller as JSON; each test spawns it, sets
 * parameters, advances frames of known length and compares the state's name or its normalised
 * time, which is clip time over clip length and counts on past 1 in a looping state. The tests pin
 * down when triggers are consumed, kept or dropped, where exit times count, and what survives a
 * pause, a controller swap or a reactivation. Parameter changes show in the state at the next
 * frame that has time in it, whereas play() and setController() act at once.
 */
#include "AnimationFixture.h"

namespace bb::test {
namespace {

// Idle/Walk/Attack/Dead on the base layer, a hurt reaction on a second layer. Times are
// binary fractions so that the frame arithmetic below is exact.
std::string machine(const std::string& attackExtra = "") {
    // `attackExtra` lands inside the any-to-Attack transition, after its conditions, so it must
    // begin with a comma. Walk takes its speed from Speed, whose default is 0, so a test that
    // wants Walk to move has to set it. Attack and Damage share the 0.5 s strike: a frame of 0.125
    // s is a quarter of either.
    return R"({
 "parameters": [
   {"name": "Attack", "type": "trigger"},
   {"name": "Hurt", "type": "trigger"},
   {"name": "Speed", "type": "float", "default": 0},
   {"name": "IsDead", "type": "bool"},
   {"name": "Level", "type": "int", "default": 2},
   {"name": "Jab", "type": "trigger"}
 ],
 "clips": {
   "still": {"length": 1, "loop": true},
   "walk": {"length": 1, "loop": true},
   "strike": {"length": 0.5},
   "fall": {"length": 1},
   "jab": {"length": 0.125}
 },
 "layers": [
  {"name": "Base", "default": "Idle",
   "states": [
     {"name": "Idle", "motion": "still"},
     {"name": "Walk", "motion": "walk", "speedParameter": "Speed"},
     {"name": "Attack", "motion": "strike"},
     {"name": "Dead", "motion": "fall"},
     {"name": "Boosted", "motion": "walk"},
     {"name": "Jab", "motion": "jab"}
   ],
   "transitions": [
     {"from": "any", "to": "Dead", "conditions": [{"parameter": "IsDead", "equals": true}]},
     {"from": "any", "to": "Attack", "duration": 0.25,
      "conditions": [{"parameter": "Attack"}, {"parameter": "IsDead", "equals": false}])" +
           attackExtra + R"(},
     {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "Speed", "greater": 0.1}]},
     {"from": "Walk", "to": "Idle", "exitTime": 0.5,
      "conditions": [{"parameter": "Speed", "less": 0.1}]},
     {"from": "Attack", "to": "Idle", "hasExitTime": true, "exitTime": 1},
     {"from": "Idle", "to": "Boosted", "conditions": [{"parameter": "Level", "greater": 4}]},
     {"from": "any", "to": "Jab", "duration": 0.25, "conditions": [{"parameter": "Jab"}]},
     {"from": "Jab", "to": "Idle", "exitTime": 1}
   ]},
  {"name": "Hurt", "default": "None",
   "states": [{"name": "None"}, {"name": "Damage", "motion": "strike"}],
   "transitions": [
     {"from": "None", "to": "Damage", "conditions": [{"parameter": "Hurt"}]},
     {"from": "Damage", "to": "None", "exitTime": 1}
   ]}
 ]
})";
}

TEST_F(AnimationTest, TriggerWaitsUntilATransitionTakesItAndExitTimeEndsTheState) {
    Animator& a = spawn(machine());
    EXPECT_EQ(a.currentStateName(), "Idle");
    a.setTrigger("Attack");
    // The frame that takes a transition also plays the new state, so the attack is at 0.125 / 0.5
    // = 0.25 after it.
    frame(0.125f);
    EXPECT_EQ(a.currentStateName(), "Attack");
    EXPECT_TRUE(a.isInTransition());
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0.25f);
    // Consumed: the attack is not restarted by the next frame.
    frame(0.125f);
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0.5f);
    EXPECT_FALSE(a.isInTransition()) << "the 0.25 s transition has run its time";
    // Set again while attacking: no transition into the running state takes it, so it waits.
    a.setTrigger("Attack");
    frame(0.125f);
    EXPECT_EQ(a.currentStateName(), "Attack");
    // The frame that ends the attack does not take the waiting trigger as well; that is left to
    // the next one.
    frame(0.125f); // 0.5 s into the attack: its exit time
    EXPECT_EQ(a.currentStateName(), "Idle");
    frame(0.125f); // the waiting trigger starts the next attack
    EXPECT_EQ(a.currentStateName(), "Attack");
    // The entering frame already played 0.125 s, so the attack ends in the third of these. The
    // fourth shows that the trigger was used up and Idle stays.
    frames(4, 0.125f);
    EXPECT_EQ(a.currentStateName(), "Idle");
    // A reset trigger is gone.
    a.setTrigger("Attack");
    a.resetTrigger("Attack");
    frame(0.125f);
    EXPECT_EQ(a.currentStateName(), "Idle");
}

// The jab's exit point is reached in the second frame, at 0.125 s, while the entry transition has
// as much again to run. The machine must still act on it in the fourth frame, when the 0.25 s are
// complete; looking only for a crossing within that frame would miss it.
TEST_F(AnimationTest, ExitPointPassedDuringTheEntryTransitionIsTakenWhenItEnds) {
    Animator& a = spawn(machine());
    a.setTrigger("Jab");
    frames(3, 0.0625f); // the 0.125 s jab is over, its 0.25 s entry transition is not
    EXPECT_EQ(a.currentStateName(), "Jab");
    EXPECT_TRUE(a.isInTransition());
    frame(0.0625f);
    EXPECT_EQ(a.currentStateName(), "Idle");
}

TEST_F(AnimationTest, ConditionsOnEachParameterType) {
    struct Row {
        const char* name;
        // The lambdas in the rows capture nothing, so they convert to this plain function pointer.
        void (*set)(Animator&);
        const char* expected;
    };
    // Thresholds are strict: 0.1 is not greater than 0.1, nor 4 than 4. In the last row IsDead is
    // true, so the any-to-Attack transition fails its second condition and the trigger cannot pull
    // the machine out of Dead.
    const Row rows[] = {
        {"float above the threshold", [](Animator& a) { a.setFloat("Speed", 0.2f); }, "Walk"},
        {"float at the threshold", [](Animator& a) { a.setFloat("Speed", 0.1f); }, "Idle"},
        {"bool true", [](Animator& a) { a.setBool("IsDead", true); }, "Dead"},
        {"int above", [](Animator& a) { a.setInt("Level", 5); }, "Boosted"},
        {"int not above", [](Animator& a) { a.setInt("Level", 4); }, "Idle"},
        {"trigger blocked by a false bool condition",
         [](Animator& a) {
             a.setBool("IsDead", true);
             a.setTrigger("Attack");
         },
         "Dead"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new animator for each row, so that no parameter carries over.
        Animator& a = spawn(machine());
        row.set(a);
        // The first frame takes the transition; the second would expose a wrong one following it.
        frames(2, 0.125f);
        EXPECT_EQ(a.currentStateName(), row.expected);
    }
}

TEST_F(AnimationTest, LoopingStateLeavesOnlyWhereThePlayHeadCrossesItsExitTime) {
    Animator& a = spawn(machine());
    a.setFloat("Speed", 1);
    frame(0.125f);     // into Walk
    // The entering frame's 0.125 plus 5 * 0.125 is 0.75. The exit point at 0.5 was passed while
    // Speed was 1 and the condition failed, so that chance is gone until the next pass.
    frames(5, 0.125f); // 0.75 into the walk: past this pass's exit point at 0.5
    ASSERT_EQ(a.currentStateName(), "Walk");
    // Below 0.1 the walk may leave, but only at the next exit point, 1.5. The speed
    // parameter also slows the walk: 3/256 of a pass per frame.
    a.setFloat("Speed", 0.09375f);
    frames(59, 0.125f); // 0.75 + 59 * 3/256 = 1.4414...
    EXPECT_EQ(a.currentStateName(), "Walk");
    frames(4, 0.125f);
    EXPECT_EQ(a.currentStateName(), "Walk") << "1.488 is still short of 1.5";
    // The 64th slow frame makes 64 * 3/256 = 0.75, so exactly 1.5 in all, and landing on the exit
    // point counts as crossing it.
    frame(0.125f);
    EXPECT_EQ(a.currentStateName(), "Idle");
}

TEST_F(AnimationTest, AnyStateTransitionRestartsItsOwnStateOnlyWhenAllowed) {
    const struct {
        const char* extra;
        float expectedTime;
    } rows[] = {{"", 0.75f}, {R"(, "canTransitionToSelf": true)", 0.25f}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.extra);
        Animator& a = spawn(machine(row.extra));
        // Two frames bring the attack to 0.5 and use up its 0.25 s entry transition before the
        // second trigger. Without the flag the third frame plays on to 0.75; with it the attack
        // restarts from 0 and the same frame takes it to 0.25.
        a.setTrigger("Attack");
        frames(2, 0.125f);
        a.setTrigger("Attack");
        frame(0.125f);
        EXPECT_EQ(a.currentStateName(), "Attack");
        EXPECT_FLOAT_EQ(a.normalizedTime(), row.expectedTime);
    }
}

TEST_F(AnimationTest, UpperLayerRunsItsOwnStateWhileTheBaseRunsAnother) {
    Animator& a = spawn(machine());
    ASSERT_EQ(a.layerCount(), 2);
    a.setFloat("Speed", 1);
    a.setTrigger("Hurt");
    frame(0.125f);
    EXPECT_EQ(a.currentStateName(0), "Walk");
    EXPECT_EQ(a.currentStateName(1), "Damage");
    // The hash covers the layer's name as well as the state's, so Walk under another layer must
    // give another value.
    EXPECT_EQ(a.currentStateHash(1), AnimatorController::hashPath("Hurt.Damage"));
    EXPECT_EQ(a.currentStateHash(0), AnimatorController::hashPath("Base.Walk"));
    EXPECT_NE(a.currentStateHash(0), AnimatorController::hashPath("Hurt.Walk"));
    // One frame of Damage has been played already, so it ends in the third of these four.
    frames(4, 0.125f); // the half-second hurt clip ends
    EXPECT_EQ(a.currentStateName(1), "None");
    EXPECT_EQ(a.currentStateName(0), "Walk");
    // A layer the controller lacks reads as empty and logs once.
    EXPECT_EQ(a.currentStateName(2), "");
    // Layers count from 0, so 2 is the first one missing; this call and the one before it share a
    // single log line.
    EXPECT_FALSE(a.isInTransition(2));
    EXPECT_EQ(logLines({"no layer 2"}), 1);
}

TEST_F(AnimationTest, ATriggerNoTransitionCanTakeFromTheCurrentStatesIsCleared) {
    Animator& a = spawn(machine());
    a.setTrigger("Hurt");
    frame(0.125f);
    ASSERT_EQ(a.currentStateName(1), "Damage");
    // Only None leads to Damage: a hurt set during the hurt clip leads nowhere and goes.
    a.setTrigger("Hurt");
    // Damage ends in the third frame. A trigger still set would start it again in the fourth, and
    // that run would be only at 0.75 in the sixth, so the check below would see it.
    frames(6, 0.125f);
    EXPECT_EQ(a.currentStateName(1), "None") << "the stale trigger replayed the hurt";
    // One that a transition of the current state tests waits, even at time scale 0.
    world->time().setTimeScale(0);
    a.setTrigger("Hurt");
    frame(0.125f);
    world->time().setTimeScale(1);
    frame(0.125f);
    EXPECT_EQ(a.currentStateName(1), "Damage");
}

TEST_F(AnimationTest, PlayJumpsToAStateAtANormalisedTime) {
    Animator& a = spawn(machine());
    // At its default of 0, Speed would hold the walk still and the step to 2.875 below would not
    // happen.
    a.setFloat("Speed", 1);
    // 2.75 is three quarters through the third pass; whole passes are kept, not folded into 0 to
    // 1.
    a.play("Walk", 0, 2.75f);
    EXPECT_EQ(a.currentStateName(), "Walk");
    EXPECT_FLOAT_EQ(a.normalizedTime(), 2.75f);
    EXPECT_FALSE(a.isInTransition());
    frame(0.125f);
    EXPECT_FLOAT_EQ(a.normalizedTime(), 2.875f);
    // Playing the state a layer already runs restarts it at the new time.
    a.play(a.currentStateName(1), 1, 0.5f);
    EXPECT_FLOAT_EQ(a.normalizedTime(1), 0.5f);
    // An unknown state changes nothing and logs once.
    a.play("Fly");
    a.play("Fly");
    EXPECT_EQ(a.currentStateName(), "Walk");
    EXPECT_EQ(logLines({"no state 'Fly'", "animators/test.json"}), 1);
}

TEST_F(AnimationTest, SwappedControllerKeepsMatchingParametersAndStartsInItsDefault) {
    // Speed matches the old controller in name and type, IsDead in name only, and Aim is new. Run
    // is listed first, so starting in Stand shows that the default field decides and not the
    // order.
    data.write("animators/archer.json", R"({
      "parameters": [{"name": "Speed", "type": "float"},
                     {"name": "IsDead", "type": "int", "default": 7},
                     {"name": "Aim", "type": "bool", "default": true}],
      "layers": [{"name": "Base", "default": "Stand",
                  "states": [{"name": "Run"}, {"name": "Stand"}]}]})");
    Animator& a = spawn(machine());
    // Kept so that the same controller can be put back below.
    const Asset<AnimatorController> first = a.controller();
    a.setFloat("Speed", 1);
    a.setBool("IsDead", true);
    frame(0.125f);
    std::string error;
    auto archer = world->data().assets().load<AnimatorController>("animators/archer.json", error);
    ASSERT_TRUE(archer) << error;
    // No frame runs after the swap: state, layers and parameters must be right as soon as the call
    // returns.
    a.setController(archer);
    EXPECT_EQ(a.controller(), archer);
    EXPECT_EQ(a.currentStateName(), "Stand");
    EXPECT_EQ(a.layerCount(), 1);
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0);
    EXPECT_FLOAT_EQ(a.getFloat("Speed"), 1);
    EXPECT_EQ(a.getInt("IsDead"), 7) << "same name, other type: the new default";
    EXPECT_TRUE(a.getBool("Aim"));
    a.setFloat("Speed", 0.5f);
    // The same rule holds on the way back: Speed keeps the 0.5 set meanwhile, but IsDead was an
    // int in between, so its earlier true does not return.
    a.setController(first);
    EXPECT_FLOAT_EQ(a.getFloat("Speed"), 0.5f);
    EXPECT_FALSE(a.getBool("IsDead"));
    EXPECT_EQ(a.currentStateName(), "Idle");
}

TEST_F(AnimationTest, NothingMovesAtTimeScaleZero) {
    Animator& a = spawn(machine());
    a.setFloat("Speed", 1);
    frame(0.25f);
    ASSERT_EQ(a.currentStateName(), "Walk");
    a.setTrigger("Attack");
    for (int i = 0; i < 10; ++i) {
        frame(0);
    }
    EXPECT_EQ(a.currentStateName(), "Walk");
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0.25f);
    frame(0.125f);
    EXPECT_EQ(a.currentStateName(), "Attack") << "the trigger was kept through the pause";
}

TEST_F(AnimationTest, PlaybackSpeedScalesEveryLayer) {
    Animator& a = spawn(machine());
    a.setFloat("Speed", 1);
    a.setTrigger("Hurt");
    frame(0.125f);
    a.setSpeed(2);
    // At double speed 0.125 s counts as 0.25 s: Walk goes from 0.125 to 0.375, and the 0.5 s
    // Damage from 0.25 to 0.75.
    frame(0.125f);
    EXPECT_FLOAT_EQ(a.normalizedTime(0), 0.375f);
    EXPECT_FLOAT_EQ(a.normalizedTime(1), 0.75f);
    a.setSpeed(0);
    frame(0.125f);
    EXPECT_FLOAT_EQ(a.normalizedTime(0), 0.375f);
}

TEST_F(AnimationTest, ReactivatedObjectRestartsInTheDefaultStateKeepingParameters) {
    Animator& a = spawn(machine());
    a.setFloat("Speed", 1);
    frame(0.25f);
    ASSERT_EQ(a.currentStateName(), "Walk");
    a.gameObject().setActive(false);
    frame(0.25f);
    // The restart belongs to the activation itself, as the checks follow without a frame. Speed is
    // still 1, so the next frame leads from Idle to Walk again.
    a.gameObject().setActive(true);
    EXPECT_EQ(a.currentStateName(), "Idle");
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0);
    EXPECT_FLOAT_EQ(a.getFloat("Speed"), 1);
    frame(0.125f);
    EXPECT_EQ(a.currentStateName(), "Walk");
}

TEST_F(AnimationTest, UnknownParametersLogOncePerNameAndAnimator) {
    Animator& a = spawn(machine());
    // Three rounds make six calls with Jump through two different setters, yet one line: the name
    // counts, not the call.
    for (int i = 0; i < 3; ++i) {
        a.setFloat("Jump", 1);
        a.setBool("Jump", true);
        EXPECT_FALSE(a.getBool("Fly"));
        a.setTrigger("Speed"); // a float, not a trigger
    }
    EXPECT_EQ(logLines({"'Jump'", "Thing", "animators/test.json"}), 1);
    EXPECT_EQ(logLines({"'Fly'"}), 1);
    EXPECT_EQ(logLines({"'Speed' is a float, not a trigger"}), 1);
    // The refused setTrigger must leave the float at its default.
    EXPECT_FLOAT_EQ(a.getFloat("Speed"), 0);
}

} // namespace
} // namespace bb::test
