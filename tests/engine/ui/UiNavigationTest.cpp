/*
 * Drives the interface by directions and submit alone, with no pointer involved. Each test loads
 * one scene of buttons and a slider, feeds navigation state to the module, runs frames, and then
 * reads the event system's selection, the slider's value or the hits of the counter that the
 * buttons share.
 */
#include "UiFixture.h"

namespace bb::test {
namespace {

constexpr Vec2 left{-1, 0}, right{1, 0}, upward{0, 1}, downward{0, -1}, still{0, 0};

// The binding refers to the id 'counter', so the scene must hold an object with that id, as load()
// provides.
Json pressable(const std::string& name, Vec2 at) {
    return widget(name, at, {200, 100},
                  {{{"type", "Image"}},
                   {{"type", "Button"}, {"onClick", {{{"target", "counter"}, {"call", "Hit"}}}}}});
}

/// Two rows of buttons above a slider:
///   TL  TR
///   BL  BR  Off (not interactable)
///   Level (slider, 0..10 whole numbers)
class UiNavigation : public UiTest {
  protected:
    void load(bool withFirstSelected) {
        Json es = {{"name", "EventSystem"}, {"components", {{{"type", "EventSystem"}}}}};
        if (withFirstSelected) {
            es["components"][0]["firstSelected"] = "TL";
        }
        // Component 2 is the Button: widget() puts the UiRect in front, and the Image comes
        // second.
        Json off = pressable("Off", {600, 0});
        off["components"][2]["interactable"] = false;
        Json level =
            widget("Level", {0, -200}, {400, 40},
                   {{{"type", "Image"}},
                    {{"type", "Slider"}, {"maxValue", 10}, {"value", 5}, {"wholeNumbers", true}}});
        scene(sceneOf(
            {canvas("Canvas", {pressable("TL", {-300, 200}), pressable("TR", {300, 200}),
                               pressable("BL", {-300, 0}), pressable("BR", {300, 0}), off, level}),
             es,
             {{"name", "Counter"}, {"id", "counter"}, {"components", {{{"type", "Counter"}}}}}}));
        frame();
    }
    EventSystem& events() { return get<EventSystem>("EventSystem"); }
    std::string selected() {
        GameObject* s = events().selected();
        return s == nullptr ? "" : s->name();
    }
    /// Holds a direction for one frame, then lets go for one.
    void step(Vec2 direction) {
        ui().setNavigation({direction, false});
        frame();
        // The frame without a direction makes the next step a new press; otherwise the same
        // direction would count as held and wait for its repeat.
        ui().setNavigation({still, false});
        frame();
    }
    void submit() {
        ui().setNavigation({still, true});
        frame();
    }
};

TEST_F(UiNavigation, DirectionsMoveToTheNearestWidgetAndSubmitClicks) {
    load(true);
    struct Move {
        Vec2 direction;
        const char* lands;
    };
    // The first press only selects, so it takes a second one to reach TR. BL and BR are equally
    // far to the sides of Level, and going up from it is expected to give BL, the earlier of the
    // two in the scene.
    const Move moves[] = {
        {right, "TL"}, // nothing selected yet: the first selected
        {right, "TR"},  {downward, "BR"},    {right, "BR"},    // Off is not interactable
        {left, "BL"},   {downward, "Level"}, {right, "Level"}, // the slider takes left and right
        {upward, "BL"}, {upward, "TL"},      {upward, "TL"},   // nothing above
    };
    for (const Move& m : moves) {
        step(m.direction);
        EXPECT_EQ(selected(), m.lands) << m.lands;
    }
    // The press to the right that stayed on Level raised it by one, from 5.
    EXPECT_FLOAT_EQ(get<Slider>("Level").value(), 6);
    submit();
    EXPECT_EQ(get<Counter>("Counter").hits, 1);
    EXPECT_EQ(get<Button>("TL").shownState(), SelectionState::Selected);
    get<Button>("TL").setInteractable(false);
    submit();
    EXPECT_EQ(get<Counter>("Counter").hits, 1) << "a disabled selection does not submit";
}

TEST_F(UiNavigation, WithoutAUsableSelectionKeysSelectNothingUnlessAFirstIsSet) {
    load(false);
    step(right);
    submit();
    EXPECT_EQ(selected(), "");
    EXPECT_EQ(get<Counter>("Counter").hits, 0);
    GameObject& br = object("BR");
    events().setSelected(&br);
    // The hidden button stays selected but can neither submit nor serve as a starting point, until
    // it is shown again and left leads to BL.
    br.setActive(false); // a hidden panel's button
    step(left);
    submit();
    EXPECT_EQ(get<Counter>("Counter").hits, 0);
    EXPECT_EQ(selected(), "BR");
    br.setActive(true);
    step(left);
    EXPECT_EQ(selected(), "BL");
}

TEST_F(UiNavigation, OnlyTheFirstActiveEventSystemIsInCharge) {
    load(true);
    GameObject& other = world().createObject("OtherEvents");
    auto* second = other.addComponent<EventSystem>();
    second->setFirstSelected(&object("BR"));
    step(right);
    EXPECT_EQ(selected(), "TL");
    EXPECT_EQ(second->selected(), nullptr);
    GameObject& first = object("EventSystem");
    // Hiding the first event system passes control to the second, whose own selection is still
    // empty, so the next direction picks its first selected. Showing the first again takes control
    // back.
    first.setActive(false);
    EXPECT_EQ(EventSystem::current(world()), second);
    step(right);
    EXPECT_EQ(second->selected(), &object("BR"));
    first.setActive(true);
    EXPECT_EQ(EventSystem::current(world()), first.getComponent<EventSystem>());
}

TEST_F(UiNavigation, AHeldDirectionRepeatsInUnscaledTimeWhilePaused) {
    load(false);
    events().setSelected(&object("Level"));
    world().time().setTimeScale(0);
    // Frames of 0.045 s keep every repeat clear of a frame boundary: the first move at once,
    // the next once the 0.5 s delay has passed (frame 12), then one per 0.1 s.
    const float expected[] = {6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 7, 7, 8, 8, 9};
    // Frame 11 comes 0.495 s after the first move and still shows 6; frame 12, at 0.54 s, shows 7.
    // The repeats due at 0.6 s and 0.7 s fall into frames 14 (0.63 s) and 16 (0.72 s).
    for (std::size_t k = 0; k < std::size(expected); ++k) {
        ui().setNavigation({right, false});
        world().runFrame(0.045f);
        EXPECT_FLOAT_EQ(get<Slider>("Level").value(), expected[k]) << "frame " << k;
    }
    ui().setNavigation({still, false});
    world().runFrame(0.045f);
    ui().setNavigation({right, false});
    world().runFrame(0.045f);
    EXPECT_FLOAT_EQ(get<Slider>("Level").value(), 10)
        << "letting go and pressing again moves at once";
}

} // namespace
} // namespace bb::test
