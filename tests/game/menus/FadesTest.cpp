/*
 * Steps two fades through game time at fixed frame lengths: one takes a CanvasGroup's alpha from 1
 * down to 0, the other blends a text from its end colour to its start colour. Two small structs
 * build a world with the component and its target in place, and the tests run frames and compare
 * the values reached with the time that has passed. Both fades follow the time scale, so a scale
 * of 0 holds them. Without its target, either one logs the reason once and changes nothing.
 */
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/menus/Fade.h"
#include "game/menus/TextFadeScript.h"
#include "tests/engine/render/RenderFixtures.h"
#include "tests/support/GameWorld.h"

#include <gtest/gtest.h>

namespace bb::test {
namespace {

struct FadedPanel {
    GameWorld game;
    CanvasGroup* group = nullptr;
    Fade* fade = nullptr;
    FadedPanel() {
        GameObject& panel = game.world.createObject("Panel");
        group = panel.addComponent<CanvasGroup>();
        fade = panel.addComponent<Fade>();
    }
    // Adding 0.5 rounds to the nearest whole frame: 0.9 s at 144 frames a second is 129.6, so 130
    // frames run.
    void seconds(float s, int fps) { game.frames(static_cast<int>(s * fps + 0.5f), 1.0f / fps); }
};

// Half the alpha per second of game time: the same 2 s at any frame rate.
TEST(FadeTest, AFullFadeTakesTwoSecondsOfGameTimeThenTheGroupTakesNoInput) {
    for (int fps : {30, 60, 144}) {
        SCOPED_TRACE(fps);
        FadedPanel p;
        p.fade->FadeMe();
        p.seconds(1, fps);
        // The tolerance is what the fade covers in one frame, about 0.017 at 30 frames a second,
        // plus a little for rounding.
        EXPECT_NEAR(p.group->alpha(), 0.5f, 0.5f / fps + 1e-4f);
        EXPECT_TRUE(p.group->interactable());
        p.fade->FadeMe(); // a second call does not speed it up
        // At 1.9 s about 0.05 of the alpha is left. Had the second call doubled the rate, the
        // group would have been at 0 since 1.5 s.
        p.seconds(0.9f, fps);
        EXPECT_GT(p.group->alpha(), 0.0f);
        EXPECT_TRUE(p.group->interactable());
        // The last tenth of a second and two frames to spare, so that rounding cannot leave the
        // fade just short of its end.
        p.seconds(0.1f + 2.0f / fps, fps);
        EXPECT_EQ(p.group->alpha(), 0.0f);
        EXPECT_FALSE(p.group->interactable());
    }
}

TEST(FadeTest, APausedGameHoldsTheFade) {
    FadedPanel p;
    p.fade->FadeMe();
    p.seconds(0.5f, 60);
    const float reached = p.group->alpha();
    p.game.world.time().setTimeScale(0);
    p.seconds(3, 60);
    EXPECT_EQ(p.group->alpha(), reached);
    EXPECT_TRUE(p.group->interactable());
    p.game.world.time().setTimeScale(1);
    // With the half second before the pause this makes 2.1 s of game time, past the 2 s a full
    // fade needs.
    p.seconds(1.6f, 60);
    EXPECT_EQ(p.group->alpha(), 0.0f);
}

TEST(FadeTest, WithoutACanvasGroupNothingFadesAndTheLogSaysWhy) {
    GameWorld game;
    GameObject& panel = game.world.createObject("Panel");
    LogWatch log;
    panel.addComponent<Fade>()->FadeMe();
    // Ten frames and still one message: the complaint is not repeated each frame.
    game.frames(10);
    EXPECT_EQ(log.countContaining("Fade on 'Panel': the object has no CanvasGroup"), 1u);
}

struct FadingText {
    GameWorld game;
    Text* text = nullptr;
    TextFadeScript* fade = nullptr;
    // The two colours differ in alpha alone, so the tests can follow the blend by alpha.
    const Color start{1, 0.9f, 0.6f, 1};
    const Color end{1, 0.9f, 0.6f, 0};
    // The colour given is what the label shows before the script runs. It must differ from
    // colorEnd for the blend to start, which is why the tests use an alpha of 0.01.
    explicit FadingText(Color shown) {
        GameObject& label = game.world.createObject("Label");
        text = label.addComponent<Text>();
        text->setColor(shown);
        fade = label.addComponent<TextFadeScript>();
        fade->text = text;
        fade->colorStart = start;
        fade->colorEnd = end;
    }
};

// From colorEnd to colorStart by a hundredth every sixtieth of a second of game time.
TEST(TextFadeTest, TheTextBlendsFromTheEndColourToTheStartColourInOneHundredSixtieths) {
    for (int fps : {60, 144}) {
        SCOPED_TRACE(fps);
        FadingText t(Color{1, 0.9f, 0.6f, 0.01f});
        const float dt = 1.0f / fps;
        t.game.frames(1, dt);
        // A hundredth per sixtieth of a second is 0.6 per second. At 144 frames a second the first
        // step gives about 0.0042, less than the 0.01 shown before, so the blend sets out from
        // colorEnd and not from the colour on screen.
        EXPECT_NEAR(t.text->color().a, 0.6f * dt, 1e-5f) << "one step away from colorEnd";
        t.game.frames(fps / 2 - 1, dt); // half a second: 30 of the 100 hundredths
        EXPECT_NEAR(t.text->color().a, 0.3f, 0.6f * dt + 1e-4f);
        t.game.frames(fps * 11 / 10, dt); // 1.6 s: not there yet
        EXPECT_NEAR(t.text->color().a, 0.96f, 0.6f * dt + 1e-4f);
        // At 144 frames a second, whole-number division makes the total 258 frames, about 1.79 s,
        // still beyond the 1.67 s that the full blend takes.
        t.game.frames(fps / 5, dt); // 1.8 s: past the 100 sixtieths
        EXPECT_EQ(t.text->color(), t.start);
        t.game.frames(fps, dt);
        EXPECT_EQ(t.text->color(), t.start) << "and stays there";
    }
}

TEST(TextFadeTest, APausedGameHoldsTheBlendAndATextAtTheEndColourStaysAsItIs) {
    FadingText paused(Color{1, 0.9f, 0.6f, 0.01f});
    paused.game.frames(30);
    const Color reached = paused.text->color();
    paused.game.world.time().setTimeScale(0);
    paused.game.frames(120);
    EXPECT_EQ(paused.text->color(), reached);

    // Shown while paused, it waits for the clock to go on, then fades all the same.
    FadingText shownPaused(Color{1, 0.9f, 0.6f, 0.01f});
    shownPaused.game.world.time().setTimeScale(0);
    shownPaused.game.frames(60);
    EXPECT_EQ(shownPaused.text->color().a, 0.01f);
    shownPaused.game.world.time().setTimeScale(1);
    shownPaused.game.frames(120);
    EXPECT_EQ(shownPaused.text->color(), shownPaused.start);

    FadingText atEnd(Color{1, 0.9f, 0.6f, 0});
    atEnd.game.frames(120);
    EXPECT_EQ(atEnd.text->color(), atEnd.end);
}

TEST(TextFadeTest, ATextFadeWithoutItsTextSaysSoAndDoesNothing) {
    GameWorld game;
    LogWatch log;
    game.world.createObject("Title").addComponent<TextFadeScript>();
    game.frames(5);
    EXPECT_EQ(log.countContaining("TextFadeScript on 'Title': field 'text' names no text"), 1u);
}

} // namespace
} // namespace bb::test
