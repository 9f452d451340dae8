/*
 * Drives a slider and a button through scenes built from JSON and checks both the widgets and what
 * they report. A Counter object in each scene is the target of the data bindings, so the tests
 * read its record of values or hits. Values are set from code or by pointer events followed by a
 * frame. Listeners added in code are checked beside the bindings from the data.
 */
#include "UiFixture.h"
#include "engine/core/Log.h"

namespace bb::test {
namespace {

/// A slider across a 400-pixel track, its fill and handle inside, bound to a counter.
class UiSlider : public UiTest {
  protected:
    void SetUp() override {
        Json stretch = {{"type", "UiRect"},
                        {"anchorMin", {0, 0}},
                        {"anchorMax", {1, 1}},
                        {"sizeDelta", {0, 0}}};
        Json slider = widget(
            "Volume", {0, 0}, {400, 40},
            {{{"type", "Slider"},
              {"minValue", -80},
              {"maxValue", 0},
              {"value", -20},
              {"fillRect", "fill"},
              {"handleRect", "handle"},
              {"onValueChanged", {{{"target", "counter"}, {"call", "Take"}}}}}},
            {{{"name", "Track"},
              {"components", {stretch, {{"type", "Image"}}}},
              {"children",
               {{{"name", "Fill"}, {"id", "fill"}, {"components", {stretch, {{"type", "Image"}}}}},
                {{"name", "Handle"},
                 {"id", "handle"},
                 {"components", {stretch, {{"type", "Image"}}}}}}}}});
        // The path is the track, its second child the handle, and that child's UiRect. Only the
        // handle becomes 40 wide; the fill keeps a size delta of zero and so covers exactly its
        // anchors.
        slider["children"][0]["children"][1]["components"][0]["sizeDelta"] = {40, 0};
        scene(sceneOf(
            {canvas("Canvas", {slider}),
             {{"name", "Counter"}, {"id", "counter"}, {"components", {{{"type", "Counter"}}}}}}));
        // The dragging test reads the fill's anchors and the track's box before running any frame
        // of its own, so one has to run here.
        frame();
    }
    Slider& slider() { return get<Slider>("Volume"); }
    // A reference to the counter's own list, so that clearing it between steps resets the record.
    std::vector<float>& notified() { return get<Counter>("Counter").taken; }
};

TEST_F(UiSlider, ValueChangedFiresOnlyOnARealChangeWithinTheRange) {
    struct Step {
        const char* what;
        bool whole;
        float set;
        float value;
        bool fires;
    };
    // The steps share one slider, so their order matters: each starts from the value the last one
    // left. Setting 12 clamps to 0 and fires; 50 then clamps to 0 as well and is silent.
    const Step steps[] = {
        {"a new value", false, -30.5f, -30.5f, true},
        {"the same value again", false, -30.5f, -30.5f, false},
        {"above the range is clamped to the top", false, 12, 0, true},
        {"above the range again: still the top", false, 50, 0, false},
        {"below the range", false, -200, -80, true},
        {"whole numbers round", true, -10.4f, -10, true},
        {"a value that rounds to the current one", true, -9.6f, -10, false},
        {"half rounds away from zero", true, -12.5f, -13, true},
    };
    for (const Step& s : steps) {
        // The mode is switched before the record is cleared, so that anything the switch itself
        // reports is not counted for the step.
        slider().setWholeNumbers(s.whole);
        notified().clear();
        slider().setValue(s.set);
        EXPECT_FLOAT_EQ(slider().value(), s.value) << s.what;
        // Fatal on a wrong count, because the check below indexes the first entry.
        ASSERT_EQ(notified().size(), s.fires ? 1u : 0u) << s.what;
        if (s.fires) {
            EXPECT_FLOAT_EQ(notified()[0], s.value) << s.what;
        }
    }
    notified().clear();
    slider().setValueWithoutNotify(-40);
    EXPECT_TRUE(notified().empty());
    slider().setMinValue(-30); // the value moves into the new range, and that is a change
    EXPECT_FLOAT_EQ(slider().value(), -30);
    EXPECT_EQ(notified(), (std::vector<float>{-30}));
    int fromCode = 0;
    // A listener added in code follows the same rule: the first call moves the value from -30 to
    // -5 and counts, the second changes nothing.
    slider().onValueChanged.add([&fromCode](float) { ++fromCode; });
    slider().setValue(-5);
    slider().setValue(-5);
    EXPECT_EQ(fromCode, 1);
}

TEST_F(UiSlider, FillAndHandleFollowTheValueAndDraggingSetsIt) {
    // -20 of -80..0 is three quarters.
    EXPECT_FLOAT_EQ(get<UiRect>("Fill").anchorMax.x, 0.75f);
    EXPECT_FLOAT_EQ(get<UiRect>("Handle").anchorMin.x, 0.75f);
    const UiBox track = get<UiRect>("Track").screenRect();
    notified().clear();
    // A quarter of the way along -80..0 is -80 + 0.25 * 80 = -60; the later move to the middle
    // gives -40.
    down(0, {track.x + track.w * 0.25f, track.y + 10});
    frame();
    EXPECT_FLOAT_EQ(slider().value(), -60);
    move(0, {track.x + track.w * 0.5f, track.y + 300}); // off the slider, still dragging
    frame();
    EXPECT_FLOAT_EQ(slider().value(), -40);
    // Left of the track the position is clamped to the minimum. The move and the release share one
    // frame and must add only one notification.
    move(0, {track.x - 50, track.y});
    up(0, {track.x - 50, track.y});
    frame();
    EXPECT_FLOAT_EQ(slider().value(), -80);
    EXPECT_EQ(notified(), (std::vector<float>{-60, -40, -80}));
    EXPECT_FLOAT_EQ(get<UiRect>("Fill").anchorMax.x, 0);
    slider().setInteractable(false);
    // The middle of the track would give -40 if the tap were taken.
    tap(0, {track.x + track.w * 0.5f, track.y + 10});
    EXPECT_FLOAT_EQ(slider().value(), -80) << "a slider that is not interactable stays put";
}

class UiBindings : public UiTest {};

TEST_F(UiBindings, DataBindingsCallOperationsAndAMissingOneLogsOnce) {
    // The unknown operation sits between two good ones, which shows that it does not stop the call
    // after it. Three taps with two hits each make 6.
    const Json go = widget("Go", {0, 0}, {200, 100}, Json::parse(R"([{"type": "Image"},
        {"type": "Button", "onClick": [{"target": "counter", "call": "Hit"},
                                       {"target": "counter", "call": "Nope"},
                                       {"target": "counter", "call": "Hit"}]}])"));
    scene(sceneOf({canvas("Canvas", {go}), Json::parse(R"({"name": "Counter", "id": "counter",
        "components": [{"type": "Counter"}]})")}));
    Log::setEcho(false);
    // Other lines may already be in the log, so only those added after this point are examined.
    const std::size_t before = Log::lines().size();
    int fromCode = 0;
    get<Button>("Go").onClick.add([&fromCode] { ++fromCode; });
    for (int i = 0; i < 3; ++i) {
        tap(0, centre("Go"));
    }
    Log::setEcho(true);
    EXPECT_EQ(get<Counter>("Counter").hits, 6);
    EXPECT_EQ(fromCode, 3);
    std::vector<std::string> logged(Log::lines().begin() + static_cast<std::ptrdiff_t>(before),
                                    Log::lines().end());
    // Three taps reach the missing operation three times, yet one line is expected, naming both
    // the operation and the button.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("'Nope'"), std::string::npos) << logged[0];
    EXPECT_NE(logged[0].find("button 'Go'"), std::string::npos) << logged[0];
}

} // namespace
} // namespace bb::test
