/*
 * Drives the touch controls by calling their pointer handlers directly and reads the effect from
 * the hero's horizontal_axis: -1 for left, 1 for right, 0 for standing. The axis control wants an
 * enter before a press and leaves a dead hero alone, while the simple buttons write their value
 * either way. The tests create their controls first and run a frame before the first event, so
 * that the components have started.
 */
#include "engine/ui/Button.h"
#include "game/player/MyAxisController.h"
#include "game/player/PlayerController.h"
#include "game/player/WalkControl.h"
#include "tests/support/GameWorld.h"

#include <gtest/gtest.h>

namespace bb::test {
namespace {

class OnScreenControls : public ::testing::Test {
  protected:
    void SetUp() override {
        game.ground(-20, 20, 0);
        hero = game.world.instantiate(TemplateRef{"Hero"}, {})->getComponent<PlayerController>();
    }
    // NewAxis is set before the first frame runs, so the control starts with its direction known.
    MyAxisController& axisControl(MyAxisController::State state) {
        GameObject& o = game.world.createObject("Control");
        o.addComponent<Button>();
        auto* c = o.addComponent<MyAxisController>();
        c->NewAxis = state;
        return *c;
    }
    template <class T> T& simpleControl() {
        return *game.world.createObject("Control").addComponent<T>();
    }
    // A failed ASSERT_TRUE leaves just this helper, not the calling test, which would go on with a
    // living hero.
    void kill() {
        hero->Damage(5000, nullptr);
        ASSERT_TRUE(hero->death_state());
    }
    GameWorld game;
    Ref<PlayerController> hero;
    UiPointerEvent finger{};
};

TEST_F(OnScreenControls, TheAxisControlNeedsAnEnterAndStopsWhenTheFingerSlidesOff) {
    MyAxisController& left = axisControl(MyAxisController::State::LeftAxis);
    MyAxisController& right = axisControl(MyAxisController::State::RightAxis);
    game.frames(1);
    left.onPointerDown(finger);
    EXPECT_EQ(hero->horizontal_axis, 0) << "a press that did not enter first is ignored";
    left.onPointerEnter(finger);
    left.onPointerDown(finger);
    EXPECT_EQ(hero->horizontal_axis, -1);
    left.onPointerUp(finger);
    EXPECT_EQ(hero->horizontal_axis, 0);
    left.onPointerDown(finger);
    left.onPointerExit(finger);
    EXPECT_EQ(hero->horizontal_axis, 0) << "sliding off stops the walk while the finger is down";
    // The exit took back the earlier enter, so this press is ignored like the very first one.
    left.onPointerDown(finger);
    EXPECT_EQ(hero->horizontal_axis, 0) << "back on, a new press is needed after re-entering";
    right.onPointerEnter(finger);
    right.onPointerDown(finger);
    EXPECT_EQ(hero->horizontal_axis, 1);
}

TEST_F(OnScreenControls, TheAxisControlsButtonCallsNothingOnAClick) {
    MyAxisController& left = axisControl(MyAxisController::State::LeftAxis);
    auto* button = left.gameObject().getComponent<Button>();
    int clicks = 0;
    // The listener goes in before the first frame, because it is the started control whose button
    // must no longer reach it.
    button->onClick.add([&clicks] { ++clicks; }); // as a scene's data would wire it
    game.frames(1);
    button->press();
    EXPECT_EQ(clicks, 0);
}

TEST_F(OnScreenControls, HoldingBothTheLastReportWinsAndEitherReleaseStops) {
    auto& left = simpleControl<LeftButton>();
    auto& right = simpleControl<RightButton>();
    game.frames(1);
    left.onPointerDown(finger);
    right.onPointerDown(finger);
    EXPECT_EQ(hero->horizontal_axis, 1);
    // The axis is a single value, not one per button: this release writes 0 although the right
    // button is still held.
    left.onPointerUp(finger);
    EXPECT_EQ(hero->horizontal_axis, 0);
}

TEST_F(OnScreenControls, ADeadHeroIsNotSteeredByTheAxisControlButTheSimpleOnesWriteAnyway) {
    MyAxisController& axis = axisControl(MyAxisController::State::RightAxis);
    auto& left = simpleControl<LeftButton>();
    game.frames(1);
    kill();
    axis.onPointerEnter(finger);
    axis.onPointerDown(finger);
    EXPECT_EQ(hero->horizontal_axis, 0);
    left.onPointerDown(finger);
    EXPECT_EQ(hero->horizontal_axis, -1) << "written anyway; the dead hero does not walk";
    const float x = hero->transform().position().x;
    // 60 frames make one second, 0.2 s more than the revival needs. The -1 written above must not
    // have moved the hero, neither while dead nor after the reset.
    game.frames(60); // revival comes 0.8 s after the death
    EXPECT_FALSE(hero->death_state());
    EXPECT_EQ(hero->horizontal_axis, 0) << "revival resets the walking direction";
    EXPECT_NEAR(hero->transform().position().x, x, 0.01f);
}

TEST_F(OnScreenControls, ThePointerCounterLogsEachEntryAndDoesNotWalk) {
    auto& counter = simpleControl<PointerEventsController>();
    game.frames(1);
    // The log may already hold lines, so the new ones are found relative to this count: index
    // before is the first entry, before + 2 the third.
    const std::size_t before = Log::lines().size();
    for (int i = 0; i < 3; ++i) {
        counter.onPointerEnter(finger);
    }
    ASSERT_EQ(Log::lines().size(), before + 3);
    EXPECT_EQ(Log::lines()[before], "1");
    EXPECT_EQ(Log::lines()[before + 2], "3");
    EXPECT_EQ(hero->horizontal_axis, 0);
}

} // namespace
} // namespace bb::test
