/*
 * Feeds mouse and finger reports to the interface and checks which widget gets them, in what
 * order, and whether they end in a click. Reports are queued by down, move and up and handled when
 * a frame runs. Three traces are read afterwards: the shared journal of pointer events, a click
 * counter for each button, and the taken flags of the reports handled in the latest frame.
 * Raycasts are also asked for directly, without a frame.
 */
#include "UiFixture.h"

namespace bb::test {
namespace {

using Lines = std::vector<std::string>;

// A button with a picture, a pointer log and a label of the same size on top. Once widget() has
// put the UiRect in front, the Button is component 2, which is the index SetUp() relies on.
Json button(const std::string& name, Vec2 at, Json extra = Json::array()) {
    Json components = {
        {{"type", "Image"}},
        {{"type", "Button"}, {"onClick", {{{"target", "counter"}, {"call", "Hit"}}}}},
        {{"type", "PointerLog"}}};
    for (const Json& e : extra) {
        components.push_back(e);
    }
    return widget(
        name, at, {200, 100}, components,
        {widget(name + "Label", {0, 0}, {200, 100}, {{{"type", "Text"}, {"text", name}}})});
}

/// Buttons A (left) and B (right), C inside a canvas group, and a counter of clicks per
/// button (each button's bindings call its own counter).
class UiPointer : public UiTest {
  protected:
    void SetUp() override {
        Json a = button("A", {-400, 0});
        Json b = button("B", {400, 0});
        // Every button starts out bound to the id 'counter', which no object in this scene has.
        // Each target must be replaced before loading, because a binding to an unknown id makes
        // the load fail.
        a["components"][2]["onClick"][0]["target"] = "countA";
        b["components"][2]["onClick"][0]["target"] = "countB";
        Json group = widget("Group", {0, -300}, {600, 200}, {{{"type", "CanvasGroup"}}},
                            {button("C", {0, 0})});
        group["children"][0]["components"][2]["onClick"][0]["target"] = "countC";
        scene(sceneOf(
            {canvas("Canvas", {a, b, group}),
             {{"name", "countA"}, {"id", "countA"}, {"components", {{{"type", "Counter"}}}}},
             {{"name", "countB"}, {"id", "countB"}, {"components", {{{"type", "Counter"}}}}},
             {{"name", "countC"}, {"id", "countC"}, {"components", {{{"type", "Counter"}}}}}}));
        frame();
        // The journal is static and outlives a test, so each one starts from an empty list.
        journal().clear();
    }
    int clicks(const std::string& button) { return get<Counter>("count" + button).hits; }
    // Screen y grows downwards, so this is 200 pixels below the centre. The buttons are 100 high
    // and the group's area starts further to the side, so the point below A or B is empty at the
    // reference size.
    Vec2 beside(const std::string& name) { return centre(name) + Vec2{0, 200}; }
};

TEST_F(UiPointer, ClickIsDownAndUpOnTheSameButtonAndReleasingElsewhereCancels) {
    struct Case {
        const char* what;
        const char* downOn;
        const char* upOn; // "" : on empty screen
        int clicksA;
        int clicksB;
    };
    const Case cases[] = {
        {"down and up on A", "A", "A", 1, 0},
        {"down and up on A's label", "ALabel", "ALabel", 1, 0},
        {"down on A, dragged off, up on empty screen", "A", "", 0, 0},
        {"down on A, up on B", "A", "B", 0, 0},
        {"down on empty screen, up on A", "", "A", 0, 0},
    };
    for (const Case& c : cases) {
        // The counters are never reset between rows, so each row compares with the count before
        // it.
        const int a = clicks("A");
        const int b = clicks("B");
        // An empty name stands for the empty screen below A.
        const Vec2 from = *c.downOn ? centre(c.downOn) : beside("A");
        const Vec2 to = *c.upOn ? centre(c.upOn) : beside("A");
        down(UiPointerEvent::mouseId, from);
        frame();
        // The move and the release are handled in the same frame, so the click must be judged by
        // where the pointer is at the release, not by where the last frame left it.
        move(UiPointerEvent::mouseId, to);
        up(UiPointerEvent::mouseId, to);
        frame();
        EXPECT_EQ(clicks("A") - a, c.clicksA) << c.what;
        EXPECT_EQ(clicks("B") - b, c.clicksB) << c.what;
    }
}

TEST_F(UiPointer, EnterAndExitFollowTheMouseAndEachFinger) {
    // The mouse hovers without pressing; a finger enters where it lands and leaves when it
    // lifts, or at once when it slides off while still down.
    move(UiPointerEvent::mouseId, centre("A"));
    frame();
    move(UiPointerEvent::mouseId, centre("ALabel") + Vec2{10, 0});
    frame();
    move(UiPointerEvent::mouseId, beside("A"));
    frame();
    // Going from the button to its label adds no lines, since the label does not take pointers and
    // A stays the widget under the mouse.
    EXPECT_EQ(journal(), (Lines{"enter A", "exit A"}));

    journal().clear();
    tap(0, centre("A"));
    EXPECT_EQ(journal(), (Lines{"enter A", "down A #0", "up A #0", "click A #0", "exit A"}));

    journal().clear();
    down(1, centre("B"));
    frame();
    move(1, beside("B"));
    frame();
    move(1, centre("B"));
    frame();
    // The release happens off B, yet B gets the "up" because the press began there. It comes after
    // the exit, and no click follows.
    up(1, beside("B"));
    frame();
    EXPECT_EQ(journal(), (Lines{"enter B", "down B #1", "exit B", "enter B", "exit B", "up B #1"}));
}

TEST_F(UiPointer, TwoFingersPressTwoButtonsAtOnce) {
    down(0, centre("A"));
    down(1, centre("B"));
    frame();
    EXPECT_TRUE(ui().isPressed(object("A")));
    EXPECT_TRUE(ui().isPressed(object("B")));
    EXPECT_EQ(get<Button>("A").shownState(), SelectionState::Pressed);
    EXPECT_EQ(get<Button>("B").shownState(), SelectionState::Pressed);
    up(1, centre("B"));
    frame();
    EXPECT_TRUE(ui().isPressed(object("A"))) << "lifting one finger leaves the other's press";
    up(0, centre("A"));
    frame();
    EXPECT_EQ(clicks("A"), 1);
    EXPECT_EQ(clicks("B"), 1);
    // Lines are grouped by pointer in the order the reports were added, and a finger's exit comes
    // last, after its click.
    EXPECT_EQ(journal(), (Lines{"enter A", "down A #0", "enter B", "down B #1", "up B #1",
                                "click B #1", "exit B", "up A #0", "click A #0", "exit A"}));
}

TEST_F(UiPointer, NonInteractableButtonsAndGroupsRefuseClicks) {
    struct Case {
        const char* what;
        bool buttonInteractable;
        bool groupInteractable;
        bool groupBlocks;
        int clicks;
        bool taken;
        SelectionState shown;
    };
    // Being disabled and being passed through differ: a disabled button still takes the press, so
    // it does not reach what lies behind, while a group that does not block lets the press go by
    // although its button looks normal.
    const Case cases[] = {
        {"interactable", true, true, true, 1, true, SelectionState::Normal},
        {"button not interactable", false, true, true, 0, true, SelectionState::Disabled},
        {"group not interactable", true, false, true, 0, true, SelectionState::Disabled},
        {"group lets raycasts through", true, true, false, 0, false, SelectionState::Normal},
    };
    for (const Case& c : cases) {
        // All three flags are set in each round, because the rows share one scene.
        get<Button>("C").setInteractable(c.buttonInteractable);
        get<CanvasGroup>("Group").setInteractable(c.groupInteractable);
        get<CanvasGroup>("Group").setBlocksRaycasts(c.groupBlocks);
        const int before = clicks("C");
        down(0, centre("C"));
        frame();
        ASSERT_EQ(ui().dispatchedPointers().size(), 1u);
        EXPECT_EQ(ui().dispatchedPointers()[0].taken, c.taken) << c.what;
        up(0, centre("C"));
        frame();
        EXPECT_EQ(clicks("C") - before, c.clicks) << c.what;
        EXPECT_EQ(get<Button>("C").shownState(), c.shown) << c.what;
        // Code clicks obey the same flags.
        EXPECT_EQ(get<Button>("C").press(), c.buttonInteractable && c.groupInteractable) << c.what;
    }
}

TEST_F(UiPointer, TakenMarksReportsOnTheInterfaceAndThoseOfAPressItTook) {
    down(0, beside("A")); // empty screen: the world's
    down(1, centre("A"));
    frame();
    ASSERT_EQ(ui().dispatchedPointers().size(), 2u);
    EXPECT_FALSE(ui().dispatchedPointers()[0].taken);
    EXPECT_TRUE(ui().dispatchedPointers()[1].taken);
    move(1, beside("A")); // dragged off, still the interface's
    up(0, beside("A"));
    frame();
    // The list now holds this frame's reports in the order they were added: first the move of
    // finger 1, then the release of finger 0.
    const auto& r = ui().dispatchedPointers();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_TRUE(r[0].taken);
    EXPECT_FALSE(r[1].taken);
}

TEST_F(UiPointer, TopmostPictureTakesThePointerAcrossCanvasesAndSiblings) {
    // An overlay canvas drawn later covers A; in it, the later sibling is on top.
    GameObject& overlay = world().createObject("Overlay");
    // The main canvas keeps the default order 0, so 5 puts the overlay above it and -1, further
    // down, puts it beneath.
    overlay.addComponent<Canvas>()->setSortOrder(5);
    for (const char* name : {"Under", "Over"}) {
        GameObject& o = world().createObject(name, &overlay);
        o.addComponent<UiRect>()->anchoredPosition = {-400, 0};
        o.addComponent<Image>();
        o.addComponent<PointerLog>();
    }
    // No frame has run since the overlay was created, so the raycast has to see new objects and a
    // changed sort order by itself.
    EXPECT_EQ(ui().raycast(centre("A")), &object("Over"));
    overlay.getComponent<Canvas>()->setSortOrder(-1);
    EXPECT_EQ(ui().raycast(centre("A")), &object("A"));
    EXPECT_EQ(ui().raycast(centre("ALabel")), &object("A")) << "labels do not take pointers";
    EXPECT_EQ(ui().raycast(beside("A")), nullptr);
}

TEST_F(UiPointer, AHandlerMayHideItsPanelDuringTheClick) {
    // Taken now, because once the group is hidden the world no longer finds C by name and its
    // place could not be asked for.
    const Vec2 c = centre("C");
    get<Button>("A").onClick.add([this] { object("Group").setActive(false); });
    // The second handler must still run after the first has hidden the group; the tap on B below
    // shows that it did.
    get<Button>("A").onClick.add([this] { get<Button>("B").onClick.removeAll(); });
    tap(0, centre("A"));
    EXPECT_EQ(clicks("A"), 1);
    EXPECT_EQ(world().find("C"), nullptr);
    tap(0, centre("B"));
    EXPECT_EQ(clicks("B"), 0) << "removeAll also drops the data bindings";
    // Nothing is left at C's old place to take the press.
    tap(0, c);
    EXPECT_EQ(clicks("C"), 0);
}

} // namespace
} // namespace bb::test
