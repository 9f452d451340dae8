/*
 * Checks the bridge between the engine's input and the interface: how reference pixels become
 * screen pixels, and how presses and keys get across. The fixture puts both modules into one
 * world, so what is fed to the input reaches the interface when a frame runs, and a press the
 * interface leaves alone goes on to the handler that fills worldTaps. Results are read from the
 * taken flags, those taps, the selection and the hits of a bound counter.
 */
#include "engine/ui/UiInputGlue.h"

#include "UiFixture.h"
#include "engine/input/Input.h"

namespace bb::test {
namespace {

TEST(UiInputGlue, ReferencePointsMapToTheScreenThroughTheLetterbox) {
    struct Case {
        Vec2 screen, reference, expected;
    };
    // The 1920x1080 reference picture is scaled to fit and centred. On 1440x1080 the scale is
    // 0.75: the picture is 810 high, which leaves a bar of 135 above it, and x 960 becomes 720.
    const Case cases[] = {
        {{1920, 1080}, {100, 200}, {100, 200}}, {{1280, 720}, {1920, 1080}, {1280, 720}},
        {{2400, 1080}, {0, 0}, {240, 0}},      // wider: bars at the sides
        {{2400, 1080}, {-240, 540}, {0, 540}}, // a point in the bar is the screen's edge
        {{1440, 1080}, {960, 0}, {720, 135}},  // 4:3: bars above and below
    };
    for (const Case& c : cases) {
        const Vec2 got = InputUiBridge::referenceToScreen(c.reference, c.screen);
        EXPECT_NEAR(got.x, c.expected.x, 1e-3);
        EXPECT_NEAR(got.y, c.expected.y, 1e-3);
    }
}

/// The engine's input feeding the interface: a button in the top right corner of a wide
/// screen, and an event system.
class UiWithInput : public ::testing::Test {
  protected:
    UiWithInput() : world(data.root()) {
        registerUiProbes();
        auto in = std::make_unique<Input>(world);
        // The raw pointers are taken before the modules are moved into the world, which owns them
        // from then on.
        input = in.get();
        world.addModule(std::move(in));
        auto module = std::make_unique<UiModule>(world);
        ui = module.get();
        ui->setInputBridge(std::make_unique<InputUiBridge>(*input, *ui));
        ui->setScreenSize({2400, 1080});
        world.addModule(std::move(module));
        input->setUntakenPressHandler(
            [this](const PointerEvent& e) { worldTaps.push_back(e.position); });
        data.write(
            "scene.json",
            sceneOf(
                {canvas("Canvas", {Json::parse(R"({"name": "Pause", "id": "pause", "components": [
                {"type": "UiRect", "anchorMin": [1, 1], "anchorMax": [1, 1], "anchoredPosition": [-100, -100]},
                {"type": "Image"},
                {"type": "Button", "onClick": [{"target": "counter", "call": "Hit"}]}]})"),
                                   Json::parse(R"({"name": "Other", "components": [
                {"type": "UiRect", "anchoredPosition": [0, 0]}, {"type": "Image"}, {"type": "Button"}]})")}),
                 Json::parse(
                     R"({"name": "EventSystem", "components": [{"type": "EventSystem", "firstSelected": "pause"}]})"),
                 Json::parse(
                     R"({"name": "Counter", "id": "counter", "components": [{"type": "Counter"}]})")}));
        // EXPECT and not ASSERT: a fatal check returns from its function, which gtest does not
        // allow in a constructor.
        std::string error;
        EXPECT_TRUE(world.loadSceneFile("scene.json", error)) << error;
    }
    int hits() { return world.find("Counter")->getComponent<Counter>()->hits; }
    void frame() { world.runFrame(frame60); }

    TestData data;
    World world;
    Input* input = nullptr;
    UiModule* ui = nullptr;
    std::vector<Vec2> worldTaps;
};

TEST_F(UiWithInput, PressesOnTheInterfaceAreTakenAndTheRestReachTheWorld) {
    // The button's screen centre (2300, 100) lies in the right bar of the reference screen.
    const Vec2 onButton{2060, 100};
    const Vec2 onWorld{500, 900};
    input->addPointer({.id = 0, .phase = PointerPhase::Down, .position = onButton});
    input->addPointer({.id = 1, .phase = PointerPhase::Down, .position = onWorld});
    frame();
    ASSERT_EQ(input->pointerEvents().size(), 2u);
    EXPECT_TRUE(input->pointerEvents()[0].taken);
    EXPECT_FALSE(input->pointerEvents()[1].taken);
    ASSERT_EQ(worldTaps.size(), 1u);
    EXPECT_EQ(worldTaps[0], onWorld);
    // Each release comes where its press was, so pointer 0 completes a click and pointer 1 adds no
    // hit.
    input->addPointer({.id = 0, .phase = PointerPhase::Up, .position = onButton});
    input->addPointer({.id = 1, .phase = PointerPhase::Up, .position = onWorld});
    frame();
    EXPECT_EQ(hits(), 1);
}

TEST_F(UiWithInput, ArrowsAndEnterNavigateAndSubmit) {
    auto key = [this](const char* k) {
        input->pressKey(k);
        frame();
        // The released frame ends the press, so the next call counts as a new one.
        input->releaseKey(k);
        frame();
    };
    key("left"); // selects the first selected
    EXPECT_EQ(EventSystem::current(world)->selected(), world.find("Pause"));
    key("down");
    EXPECT_EQ(EventSystem::current(world)->selected(), world.find("Other"));
    // Back to Pause, the only button bound to the counter, so that return and space add one hit
    // each.
    key("up");
    key("return");
    key("space");
    EXPECT_EQ(hits(), 2);
}

} // namespace
} // namespace bb::test
