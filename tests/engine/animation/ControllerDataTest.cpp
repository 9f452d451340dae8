/*
 * Loads damaged controller files and checks both what is logged and what still plays. The damage
 * comes in three degrees: one faulty item in a working controller, a track whose target is absent
 * from the scene, and a file with nothing to play. Each row clears the log, spawns a new world
 * from its own JSON, then counts the matching log lines and drives the animator for a few frames.
 */
#include "AnimationFixture.h"

namespace bb::test {
namespace {

// A working controller with a slot for one faulty item in each part of the file.
std::string withFault(const std::string& slot, const std::string& text) {
    // Each marker stands right after an existing item or field, so a fault text starts with a
    // comma and an empty replacement still leaves valid JSON. The markers are upper case, which
    // keeps the search from hitting "states" or "Idle" instead.
    std::string json =
        R"({"parameters": [{"name": "Go", "type": "trigger"}, {"name": "F", "type": "float"},
        {"name": "B", "type": "bool"} PARAMS],
      "clips": {"still": {"length": 1, "loop": true} CLIPS},
      "layers": [{"name": "Base" LAYER, "states": [{"name": "Idle", "motion": "still" IDLE},
                                                  {"name": "Walk", "motion": "still"} STATES],
        "transitions": [{"from": "Idle", "to": "Walk", "conditions": [{"parameter": "Go"}]}
                        TRANSITIONS]}]})";
    // All markers must go, not just the chosen one, or the JSON would not parse. A marker missing
    // from the template makes replace throw.
    for (const char* marker : {"PARAMS", "CLIPS", "LAYER", "IDLE", "STATES", "TRANSITIONS"}) {
        json.replace(json.find(marker), std::string(marker).size(), slot == marker ? text : "");
    }
    return json;
}

TEST_F(AnimationTest, AFaultyItemIsLoggedWithFileAndItemAndTheRestPlays) {
    // All the fragments of a row must occur in the same log line. Items are counted from 0 in the
    // messages: the template already has one transition, so an added one is "transition 1".
    const struct {
        const char* slot;
        const char* text;
        std::vector<std::string> log;
    } rows[] = {
        {"STATES",
         R"(, {"name": "Run", "motion": "nope"})",
         {"state 'Run'", "field 'motion'", "no clip 'nope'"}},
        {"TRANSITIONS",
         R"(, {"from": "Walk", "to": "Fly", "conditions": [{"parameter": "Go"}]})",
         {"transition 1", "field 'to'", "no state 'Fly'"}},
        {"TRANSITIONS",
         R"(, {"from": "Walk", "to": "Idle", "conditions": [{"parameter": "Jump"}]})",
         {"Walk -> Idle", "no parameter 'Jump'"}},
        {"TRANSITIONS",
         R"(, {"from": "Walk", "to": "Idle", "conditions": [{"parameter": "B", "greater": 1}]})",
         {"Walk -> Idle", "a bool parameter cannot be tested with 'greater'"}},
        {"TRANSITIONS",
         R"(, {"from": "Walk", "to": "Idle", "conditions": [{"parameter": "F", "equals": 1}]})",
         {"a float parameter cannot be tested with 'equals'"}},
        {"TRANSITIONS",
         R"(, {"from": "Walk", "to": "Idle"})",
         {"Walk -> Idle", "neither conditions nor an exit time"}},
        {"IDLE",
         R"(, "events": [{"mark": "hit", "call": "Hit"}])",
         {"state 'Idle'", "event 0 (Hit)", "clip 'still' has no mark \"hit\""}},
        {"IDLE",
         R"(, "events": [{"time": 1.5, "call": "Hit"}])",
         {"state 'Idle'", "event 0 (Hit)", "field 'time'", "outside"}},
        {"IDLE", R"(, "speedParameter": "Pace")", {"state 'Idle'", "field 'speedParameter'"}},
        {"LAYER", R"(, "default": "Sleep")", {"layer 'Base'", "field 'default'", "\"Sleep\""}},
        {"PARAMS", R"(, {"name": "Size", "type": "vector"})", {"parameter 'Size'", "field 'type'"}},
        {"PARAMS", R"(, {"name": "Go", "type": "bool"})", {"parameter 'Go'", "defined twice"}},
        {"CLIPS",
         R"(, "bad": {"tracks": [{"property": "spin", "keys": []}]})",
         {"clip 'bad', track 0", "field 'property'"}},
        {"CLIPS",
         R"(, "bad": {"tracks": [{"property": "position", "keys": [{"time": 0, "value": 3}]}]})",
         {"clip 'bad', track 0 (position), key 0", "expected [x, y]"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        Log::clear();
        Animator& a = spawn(withFault(row.slot, row.text));
        std::vector<std::string> parts = row.log;
        parts.push_back("animators/test.json");
        // Exactly one line: a fault must be neither swallowed nor reported again by a second
        // check.
        EXPECT_EQ(logLines(parts), 1);
        // Idle is the first state in the list, so it is also where the animator starts when the
        // named default does not exist.
        EXPECT_EQ(a.currentStateName(), "Idle");
        frame(0.25f);
        EXPECT_FLOAT_EQ(a.normalizedTime(), 0.25f);
        // In the row that defines Go again as a bool, the first definition has to stand for this
        // trigger to work.
        a.setTrigger("Go");
        frame(0.25f);
        EXPECT_EQ(a.currentStateName(), "Walk");
    }
}

TEST_F(AnimationTest, KeyedTrackWithNoTargetIsLoggedOnceAndTheOthersApply) {
    const struct {
        const char* track;
        std::vector<std::string> log;
    } rows[] = {
        {R"({"path": "Arm/Hand", "property": "position", "keys": [{"time": 0, "value": [1, 1]}]})",
         {"keyed path 'Arm/Hand' names no child of 'Thing'"}},
        {R"({"path": "Arm", "property": "alpha", "keys": [{"time": 0, "value": 0.5}]})",
         {"'Arm' has no component whose colour can be keyed"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.track);
        Log::clear();
        // The faulty track comes before the good position track, so giving up at the first failure
        // would leave Thing unmoved. Arm exists but has no components and no child, which gives
        // one row a missing path and the other a missing colour.
        spawn(std::string(R"({"clips": {"c": {"length": 1, "loop": true, "tracks": [)") +
                  row.track +
                  R"(, {"property": "position", "keys": [{"time": 0, "value": [0, 0]},
                                           {"time": 1, "value": [4, 0]}]}]}},
                 "layers": [{"states": [{"name": "S", "motion": "c"}]}]})",
              R"([{"name": "Arm"}])");
        // Four frames make 0.5 s, halfway from x 0 to x 4, hence 2 below. Running several frames
        // also shows that the message is not repeated in each of them.
        frames(4, 0.125f);
        std::vector<std::string> parts = row.log;
        parts.push_back("animators/test.json");
        EXPECT_EQ(logLines(parts), 1);
        EXPECT_EQ(world->find("Thing")->transform().localPosition().x, 2);
    }
}

TEST_F(AnimationTest, UnusableControllerLeavesTheAnimatorEmptyAndTheSceneLoaded) {
    // The rows run from text that does not parse to a layer whose only state has no name.
    const struct {
        const char* json;
        const char* log;
    } rows[] = {
        {"{\"layers\": [", "not valid JSON"},
        {R"({"parameters": []})", "field 'layers'"},
        {R"({"layers": [{"name": "Top"}]})", "layer 'Top': field 'states'"},
        {R"({"parameters": 3, "layers": [{"states": [{"name": "A"}]}]})", "field 'parameters'"},
        {R"({"layers": [{"states": [{"motion": "x"}]}]})", "no usable state"},
    };
    int index = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.json);
        Log::clear();
        // A broken file is reported once per data folder, so each row has its own.
        controllerFile = "animators/broken" + std::to_string(index++) + ".json";
        Animator& a = spawn(row.json);
        EXPECT_EQ(logLines({controllerFile, row.log}), 1);
        EXPECT_FALSE(a.controller());
        // Setting a parameter and running frames must do no harm without a controller; the state
        // name then stays empty.
        a.setFloat("Speed", 1);
        frames(2, 0.125f);
        EXPECT_EQ(a.currentStateName(), "");
    }
}

} // namespace
} // namespace bb::test
