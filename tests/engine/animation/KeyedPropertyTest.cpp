/*
 * Checks the values that keyed tracks write to an object and its children. Expected numbers are
 * worked out by hand from the clip below: position, scale, alpha and colour are interpolated
 * between keys, while the active flag switches at its keys. Further tests blend a second layer
 * over the first by weight and show a pose while time stands still.
 */
#include "AnimationFixture.h"

namespace bb::test {
namespace {

// A one-second clip keying the object's position and scale, a child's alpha and colour and
// another child's active flag; a second layer can push the position further.
const char* const keyed = R"({
 "parameters": [{"name": "Push", "type": "trigger"}],
 "clips": {
   "show": {"length": 1, "tracks": [
     {"property": "position", "keys": [{"time": 0, "value": [0, 0]}, {"time": 1, "value": [2, 4]}]},
     {"property": "scale", "keys": [{"time": 0.5, "value": [1, 1]}, {"time": 1, "value": [-1, 3]}]},
     {"path": "Glow", "property": "alpha", "keys": [{"time": 0, "value": 1}, {"time": 1, "value": 0}]},
     {"path": "Glow", "property": "color",
      "keys": [{"time": 0, "value": [1, 0, 0]}, {"time": 1, "value": [0, 0, 1]}]},
     {"path": "Pages/Page", "property": "active",
      "keys": [{"time": 0, "value": false}, {"time": 0.5, "value": true}, {"time": 0.75, "value": false}]}
   ]},
   "push": {"length": 1, "loop": true, "tracks": [
     {"property": "position", "keys": [{"time": 0, "value": [10, 10]}]}]}
 },
 "layers": [
   {"name": "Base", "states": [{"name": "Show", "motion": "show"}]},
   {"name": "Over", "weight": 0.5, "default": "Off",
    "states": [{"name": "Off"}, {"name": "Pushing", "motion": "push"}],
    "transitions": [{"from": "Off", "to": "Pushing", "conditions": [{"parameter": "Push"}]}]}
 ]})";

const char* const children = R"([
  {"name": "Glow", "components": [{"type": "Tint"}]},
  {"name": "Pages", "children": [{"name": "Page"}]}])";

TEST_F(AnimationTest, KeyedPropertiesFollowTheClipTime) {
    // At 0.625 the scale is a quarter of the way from its key at 0.5 to the one at 1, so x goes
    // from 1 towards -1 and gives 0.5, and y gives 1.5. At 0.25 no scale key has been reached yet,
    // and the first key's value applies.
    const struct {
        float at;
        Vec2 position;
        Vec2 scale;
        float alpha;
        float red, blue;
        bool pageActive;
    } rows[] = {
        {0.25f, {0.5f, 1}, {1, 1}, 0.75f, 0.75f, 0.25f, false},
        {0.5f, {1, 2}, {1, 1}, 0.5f, 0.5f, 0.5f, true},
        {0.625f, {1.25f, 2.5f}, {0.5f, 1.5f}, 0.375f, 0.375f, 0.625f, true},
        {0.75f, {1.5f, 3}, {0, 2}, 0.25f, 0.25f, 0.75f, false},
        // The clip does not loop: past its end it holds the last keys.
        {3.0f, {2, 4}, {-1, 3}, 0, 0, 1, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.at);
        // A new world for each row lets a single frame from time 0 land on the wanted clip time.
        spawn(keyed, children);
        frame(row.at);
        GameObject& thing = *world->find("Thing");
        EXPECT_EQ(thing.transform().localPosition().xy(), row.position);
        EXPECT_EQ(thing.transform().localScale().xy(), row.scale);
        const Tint& tint = *thing.findChild("Glow")->getComponent<Tint>();
        // Alpha and colour are separate tracks on the same Tint, so neither may overwrite the
        // other's channels.
        EXPECT_FLOAT_EQ(tint.rgba[3], row.alpha);
        EXPECT_FLOAT_EQ(tint.rgba[0], row.red);
        EXPECT_FLOAT_EQ(tint.rgba[2], row.blue);
        EXPECT_FLOAT_EQ(tint.rgba[1], 0);
        EXPECT_EQ(thing.findChild("Page")->activeSelf(), row.pageActive);
    }
}

TEST_F(AnimationTest, UpperLayerBlendsKeyedValuesByItsWeight) {
    Animator& a = spawn(keyed, children);
    frame(0.5f);
    a.setTrigger("Push");
    frame(0.25f); // base at (1.5, 3), pushed halfway to (10, 10)
    GameObject& thing = *world->find("Thing");
    // Halfway from 1.5 to 10 is 5.75, and halfway from 3 to 10 is 6.5.
    EXPECT_EQ(thing.transform().localPosition().xy(), (Vec2{5.75f, 6.5f}));
    a.setLayerWeight(1, 1);
    frame(0.125f);
    EXPECT_EQ(thing.transform().localPosition().xy(), (Vec2{10, 10}));
    // At weight 0 the base layer shows through again. It kept advancing underneath and has now
    // reached 1 s, the clip's last keys.
    a.setLayerWeight(1, 0);
    frame(0.125f);
    EXPECT_EQ(thing.transform().localPosition().xy(), (Vec2{2, 4}));
}

TEST_F(AnimationTest, PlayAtTimeScaleZeroShowsThePoseWithoutMoving) {
    Animator& a = spawn(keyed, children);
    a.play("Show", 0, 0.5f);
    // The pose is applied by a frame, not by reading it back after play alone; at time scale 0
    // that frame adds nothing to the 0.5.
    frame(0);
    GameObject& thing = *world->find("Thing");
    EXPECT_EQ(thing.transform().localPosition().xy(), (Vec2{1, 2}));
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0.5f);
}

} // namespace
} // namespace bb::test
