/*
 * Checks that clips cut from a sprite atlas put the right picture on a SpriteRenderer while an
 * Animator plays them, and that marks, layers, keyed alpha and unusable motions behave along the
 * way. The fixture writes a four-picture atlas with a 0.5 s looping run and a 0.75 s swing, and
 * the tests build controllers over those two clips. A test spawns one object called Thing or loads
 * a scene of named objects, advances frames of chosen lengths and reads back the name of the
 * sprite shown. Where a test aims at a picture's boundary, the lengths are binary fractions, so
 * that their sum lands on it exactly.
 */
#include "AnimationFixture.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/engine/render/RenderFixtures.h"

#include <functional>

namespace bb::test {
namespace {

class SpriteAnimation : public AnimationTest {
  protected:
    void SetUp() override {
        AnimationTest::SetUp();
        registerRenderComponents();
        // Four 16 x 16 pictures; a looping run with two steps, a swing with a hit.
        writePng(data, "sprites/test.png", 64, 16, [](int, int) { return white; });
        // A mark's time is its frame index over the fps: the steps fall at 1/8 = 0.125 s and 3/8 =
        // 0.375 s, the hit at 2/4 = 0.5 s. The swing runs through its pictures backwards, so its
        // first one, f3, cannot be mistaken for the run's first, f0.
        data.write("sprites/test.json", R"({"image": "test.png", "pixels_per_unit": 16,
          "sprites": {"f0": {"rect": [0, 0, 16, 16]}, "f1": {"rect": [16, 0, 16, 16]},
                      "f2": {"rect": [32, 0, 16, 16]}, "f3": {"rect": [48, 0, 16, 16]}},
          "clips": {
            "run": {"frames": ["f0", "f1", "f2", "f3"], "fps": 8, "loop": true,
                    "marks": [{"name": "step", "frame": 1}, {"name": "step", "frame": 3}]},
            "swing": {"frames": ["f3", "f2", "f1"], "fps": 4, "loop": false,
                      "marks": [{"name": "hit", "frame": 2}]}}})");
    }

    static std::string controller(const std::string& extra = "") {
        // `extra` is spliced in at the top level of the controller, straight after the parameter
        // array, so it has to open with a comma. Calm has no motion, which is what lets the base
        // layer's picture through.
        return R"({"parameters": [{"name": "Attack", "type": "trigger"},
                                  {"name": "Hurt", "type": "trigger"}])" +
               extra + R"(,
          "clips": {"fading": {"sprites": "sprites/test.json#swing", "loop": true, "tracks": [
              {"property": "alpha", "keys": [{"time": 0, "value": 1}, {"time": 0.5, "value": 0}]}]}},
          "layers": [
            {"name": "Base", "states": [
              {"name": "Run", "motion": "sprites/test.json#run",
               "events": [{"mark": "step", "call": "Step"}]},
              {"name": "Swing", "motion": "sprites/test.json#swing",
               "events": [{"mark": "hit", "call": "Hit"}]},
              {"name": "Fade", "motion": "fading"}],
             "transitions": [
              {"from": "Run", "to": "Swing", "conditions": [{"parameter": "Attack"}]},
              {"from": "Swing", "to": "Run", "exitTime": 1}]},
            {"name": "Hurt", "default": "Calm", "states": [
              {"name": "Calm"}, {"name": "Flinch", "motion": "sprites/test.json#swing"}],
             "transitions": [
              {"from": "Calm", "to": "Flinch", "conditions": [{"parameter": "Hurt"}]},
              {"from": "Flinch", "to": "Calm", "exitTime": 1}]}]})";
    }

    /// A scene of the given objects, all started.
    void load(const std::string& objects) {
        // `objects` is the inside of a JSON array: objects joined by commas, without the brackets.
        data.write("scene.json", R"({"objects": [)" + objects + "]}");
        // The new world replaces the previous one, so animators and renderers fetched before a
        // second load must not be used after it.
        world = std::make_unique<World>(data.root());
        world->addModule(std::make_unique<AnimationModule>(*world));
        ASSERT_TRUE(loadScene(*world, "scene.json"));
        // Zero length, so that the objects start without a play head moving.
        frame(0);
    }
    /// An object with a sprite renderer and one animator per controller, in that order.
    static std::string animated(const std::string& name,
                                const std::vector<std::string>& controllers,
                                const std::string& speed = "1") {
        // Each animator brings its own trailing comma and the renderer and probe close the list,
        // so the JSON stays valid for any number of controllers, even none. `speed` is pasted in
        // as a bare number.
        std::string components;
        for (const std::string& c : controllers) {
            components += R"({"type": "Animator", "controller": "animators/)" + c +
                          R"(.json", "speed": )" + speed + "},";
        }
        return R"({"name": ")" + name + R"(", "components": [)" + components +
               R"({"type": "SpriteRenderer"}, {"type": "EventProbe"}]})";
    }
    // The object must exist and carry an Animator, as both lookups are dereferenced directly.
    Animator& animatorOf(const std::string& object) const {
        return *world->find(object)->getComponent<Animator>();
    }

    // An empty string means that the renderer has no sprite; the object and its renderer have to
    // exist.
    std::string shownOn(const std::string& object) const {
        auto* renderer = world->find(object)->getComponent<SpriteRenderer>();
        return renderer->sprite() ? renderer->sprite()->name() : "";
    }
};

// The journal is not cleared between the rows, so each row lists all calls so far. Clip time after
// the rows is 0.0625, 0.1875, 0.4375 and 0.9375 s; the last frame crosses both steps of the second
// pass, at 0.625 and 0.875 s, and must call for both.
TEST_F(SpriteAnimation, AtlasFramesShowAndTheirMarksCallOperations) {
    Animator& a = spawn(controller(), "[]", R"(, {"type": "SpriteRenderer"})");
    EXPECT_EQ(shownOn("Thing"), "f0") << "the default state shows before any time passes";
    // Run at 8 frames a second: steps at 0.125 and 0.375 of each half-second pass.
    const struct {
        float seconds;
        const char* shown;
        std::vector<std::string> events;
    } steps[] = {
        {0.0625f, "f0", {}},
        {0.125f, "f1", {"Step"}},
        {0.25f, "f3", {"Step", "Step"}},
        {0.5f, "f3", {"Step", "Step", "Step", "Step"}}, // into the second pass
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.seconds);
        frame(s.seconds);
        EXPECT_EQ(shownOn("Thing"), s.shown);
        EXPECT_EQ(journal(), s.events);
    }
    journal().clear();
    a.setTrigger("Attack");
    // The trigger is taken before the play head moves, so the swing gets the whole 0.25 s: 0.25 *
    // 4 = frame 1, which is f2.
    frame(0.25f); // the swing at 4 frames a second: its second frame
    EXPECT_EQ(a.currentStateName(), "Swing");
    EXPECT_EQ(shownOn("Thing"), "f2");
    // The hit is still called although the same frame takes the exit transition, and the run's
    // first picture shows at once.
    frame(0.5f); // the hit mark at 0.5 s is crossed on the way to 0.75, the end
    EXPECT_EQ(journal(), (std::vector<std::string>{"Hit"}));
    EXPECT_EQ(a.currentStateName(), "Run");
    EXPECT_EQ(shownOn("Thing"), "f0");
}

// The rows share one animator and build on each other, so their order matters. Time in the run
// goes 0.0625, 0.09375, 0.09375 again, 0.125, 0.5 and 0.9375 s. A boundary belongs to the picture
// that starts there: 0.125 shows f1, and 0.5 is already the start of the next pass, f0.
TEST_F(SpriteAnimation, TheFrameDueIsShownAgainOverASpriteSetBetweenFramesAndAfterJumps) {
    Animator& a = spawn(R"({"layers": [{"name": "Base", "states": [
        {"name": "Run", "motion": "sprites/test.json#run"},
        {"name": "Hold", "motion": "sprites/test.json#swing"}]}]})",
                        "[]", R"(, {"type": "SpriteRenderer"})");
    auto* renderer = world->find("Thing")->getComponent<SpriteRenderer>();
    // Game code writing the renderer, here clearing it.
    auto clear = [&] { renderer->setSprite(nullptr); };
    auto nothing = [] {};
    // A frame of zero length leaves a cleared renderer empty, but a jump made by play() shows its
    // picture even then. Normalised time 0.5 of the run is 0.25 s, hence f2. Hold goes from 0 to
    // 0.5 and on to 1.5 s, where the 0.75 s swing stays on its last picture, f1.
    const struct {
        const char* name;
        std::function<void()> before;
        float seconds;
        const char* shown;
    } steps[] = {
        {"into the first frame of the run", nothing, 0.0625f, "f0"},
        {"a cleared renderer, the same frame still due", clear, 0.03125f, "f0"},
        {"at time scale 0 nothing shows again", clear, 0, ""},
        {"exactly on the second frame", nothing, 0.03125f, "f1"},
        {"exactly on the end of the pass", nothing, 0.375f, "f0"},
        {"late in the second pass", nothing, 0.4375f, "f3"},
        {"played back to an earlier frame of the same state", [&] { a.play("Run", 0, 0.5f); }, 0,
         "f2"},
        {"played into a clip that does not loop", [&] { a.play("Hold"); }, 0, "f3"},
        {"its last frame", nothing, 0.5f, "f1"},
        {"held past its end over a cleared renderer", clear, 1.0f, "f1"},
        {"re-enabled: the default state from its start",
         [&] {
             a.setEnabled(false);
             clear();
             a.setEnabled(true);
         },
         0.0625f, "f0"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        s.before();
        frame(s.seconds);
        EXPECT_EQ(shownOn("Thing"), s.shown);
    }
}

// Both play the same clip at the same rate, 0.7 * 1.3 = 0.91 and later 0.7 * 2.9 = 2.03, and
// differ only in the event. These rates are not exact in binary, so two ways of adding up time
// could drift apart through rounding.
TEST_F(SpriteAnimation, AQuietAnimatorLeftAloneShowsAndTimesExactlyAsOneAdvancedInFull) {
    // Its events keep "Busy" on the full pass every frame; "Quiet" only moves its play head.
    data.write("animators/quiet.json", R"({"layers": [{"name": "Base", "states": [
        {"name": "Run", "motion": "sprites/test.json#run", "speed": 0.7}]}]})");
    data.write("animators/busy.json", R"({"layers": [{"name": "Base", "states": [
        {"name": "Run", "motion": "sprites/test.json#run", "speed": 0.7,
         "events": [{"mark": "step", "call": "Step"}]}]}]})");
    load(animated("Quiet", {"quiet"}, "1.3") + "," + animated("Busy", {"busy"}, "1.3"));
    Animator& quiet = animatorOf("Quiet");
    Animator& busy = animatorOf("Busy");
    for (int i = 0; i < 300; ++i) {
        SCOPED_TRACE(i);
        // A change of speed partway must not alter how the time before it was counted.
        if (i == 150) {
            quiet.setSpeed(2.9f);
            busy.setSpeed(2.9f);
        }
        // Uneven steps and now and then a paused frame; far more frames than a frame shows.
        frame(i % 37 == 36 ? 0.0f : 0.004f + 0.001f * static_cast<float>(i % 7));
        ASSERT_EQ(shownOn("Quiet"), shownOn("Busy"));
        if (i % 100 == 99) {
            // Exact equality on purpose, with no tolerance: the two times must agree to the last
            // bit.
            EXPECT_EQ(quiet.normalizedTime(), busy.normalizedTime());
        }
    }
    EXPECT_EQ(quiet.normalizedTime(), busy.normalizedTime());
}

// Alone runs just the later controller and is the reference for Pair. Two seconds cover four
// passes of the run, while the swing settles on f1. With the swing later, the run goes on changing
// pictures under it and none of them may show through.
TEST_F(SpriteAnimation, OfTwoAnimatorsOnOneRendererTheLaterOneShowsEveryFrame) {
    data.write("animators/run.json", R"({"layers": [{"name": "Base", "states": [
        {"name": "Run", "motion": "sprites/test.json#run"}]}]})");
    data.write("animators/hold.json", R"({"layers": [{"name": "Base", "states": [
        {"name": "Hold", "motion": "sprites/test.json#swing"}]}]})");
    const struct {
        const char* first;
        const char* later;
    } rows[] = {{"run", "hold"}, {"hold", "run"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.later);
        load(animated("Pair", {row.first, row.later}) + "," + animated("Alone", {row.later}));
        for (int i = 0; i < 120; ++i) {
            SCOPED_TRACE(i);
            frame(1 / 60.0f);
            ASSERT_EQ(shownOn("Pair"), shownOn("Alone"));
        }
    }
}

// Both play heads move on whichever layer is shown. At the end the run is at 0.875 s, which is
// 0.375 s into its second pass: f3. The flinch is past its 0.75 s end, and its last picture was
// f1, so this f3 can only come from the base.
TEST_F(SpriteAnimation, UpperLayerFramesOverrideTheBaseWhileItsStateShowsAny) {
    Animator& a = spawn(controller(), "[]", R"(, {"type": "SpriteRenderer"})");
    a.setTrigger("Hurt");
    frame(0.0625f);
    EXPECT_EQ(a.currentStateName(0), "Run");
    EXPECT_EQ(a.currentStateName(1), "Flinch");
    EXPECT_EQ(shownOn("Thing"), "f3");
    a.setLayerWeight(1, 0.25f);
    frame(0.0625f);
    EXPECT_EQ(shownOn("Thing"), "f1") << "below half weight the layer shows nothing";
    a.setLayerWeight(1, 1);
    frame(0.75f); // the flinch ends; the empty state lets the base show again
    EXPECT_EQ(a.currentStateName(1), "Calm");
    EXPECT_EQ(shownOn("Thing"), "f3");
}

TEST_F(SpriteAnimation, FramesGoToAChildRendererWhenTheControllerSaysSo) {
    Animator& a = spawn(controller(R"(, "spriteRenderer": "children")"),
                        R"([{"name": "Body", "components": [{"type": "SpriteRenderer"}]}])");
    EXPECT_EQ(shownOn("Body"), "f0");
    a.play("Fade");
    // 0.125 s into the swing is still its first picture, f3.
    frame(0.125f);
    EXPECT_EQ(shownOn("Body"), "f3");
    // Keyed colour follows its own path: here the object itself, which has no renderer.
    EXPECT_EQ(logLines({"has no component whose colour can be keyed", "'Thing'"}), 1);
}

TEST_F(SpriteAnimation, KeyedAlphaReachesTheSpriteRenderer) {
    Animator& a = spawn(controller(), "[]", R"(, {"type": "SpriteRenderer"})");
    // Normalised time counts in the swing's 0.75 s, not in the alpha track's 0.5 s. The frame
    // below brings the clip to 0.25 s: halfway down the track, so alpha 0.5, and frame 0.25 * 4 =
    // 1 of the swing, f2.
    a.play("Fade", 0, 0.25f); // 0.1875 s of the 0.75 s swing
    frame(0.0625f);
    auto* renderer = world->find("Thing")->getComponent<SpriteRenderer>();
    EXPECT_FLOAT_EQ(renderer->alpha(), 0.5f);
    EXPECT_EQ(renderer->color().r, 1);
    EXPECT_EQ(shownOn("Thing"), "f2");
}

// Each row breaks state A's motion in another way, and the machine must still step from A to B.
// B's motion is good, so the message about the renderer is about nothing else.
TEST_F(SpriteAnimation, MissingRendererOrClipIsLoggedOnceAndTheMachineRuns) {
    const struct {
        const char* motion;
        const char* log;
    } rows[] = {
        {"sprites/test.json#fly", "no clip 'fly'"},
        {"sprites/none.json#run", "no file 'sprites/none.json'"},
        {"sprites/test.json", "must name a clip after '#'"},
        {"../test.json#run", "leaves data/"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.motion);
        // The checks count lines in the whole log, so the previous row's messages have to go
        // first.
        Log::clear();
        Animator& a = spawn(std::string(R"({"parameters": [{"name": "Go", "type": "trigger"}],
          "layers": [{"states": [{"name": "A", "motion": ")") +
                            row.motion + R"("}, {"name": "B", "motion": "sprites/test.json#run"}],
            "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "Go"}]}]}]})");
        EXPECT_EQ(logLines({"animators/test.json", "state 'A'", "field 'motion'", row.log}), 1);
        a.setTrigger("Go");
        frames(3, 0.125f);
        EXPECT_EQ(a.currentStateName(), "B");
        // No renderer on the object: said once, however many frames.
        EXPECT_EQ(logLines({"no SpriteRenderer on the object", "'Thing'", "state 'B'"}), 1);
    }
}

} // namespace
} // namespace bb::test
