/*
 * Tests pausing through the on-screen button, the Escape key and the gamepad's north button
 * against a small but complete level. A test builds a Level, triggers one of these inputs, runs
 * frames and asks paused(), which also checks that clock, panel, pause button and walking enemy
 * agree. The inputs share one pause state, so each of them can undo what another began. Frames go
 * on running while the time scale is 0; that is how the tests show what must stand still.
 */
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "game/player/PlayerController.h"
#include "tests/game/enemies/TestEnemy.h"
#include "tests/support/GameWorld.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace bb::test {
namespace {

/// A level in miniature: the hero with its HUD and pause panel, the event system, an enemy
/// walking and one still waiting behind a spawner.
struct Level {
    // The test enemies are registered before addComponent needs them. The waiting enemy is
    // switched off before the first frame, so it has not started when the tests begin; the ten
    // frames then let the others start.
    Level() {
        registerTestEnemies();
        game.ground(-20, 20, 0);
        game.world.instantiate(TemplateRef{"EventSystem"}, {});
        hero = game.world.instantiate(TemplateRef{"Hero"}, {})->getComponent<PlayerController>();
        walker = &enemy("Walker");
        waiting = &enemy("Waiting");
        waiting->gameObject().setActive(false);
        game.frames(10);
    }
    WalkingEnemy& enemy(const char* name) {
        GameObject& o = game.world.createObject(name);
        o.setTag("Enemy");
        o.transform().setLocalPosition({8, 0.5f, 0});
        return *o.addComponent<WalkingEnemy>();
    }
    Button& button(const char* name) {
        GameObject* o = game.world.find(name);
        EXPECT_NE(o, nullptr) << name;
        return *o->getComponent<Button>();
    }
    // Besides answering, each call compares the signs of the pause, so a half-finished pause fails
    // here even if the caller gets the answer it expected. The speed check needs a walker that has
    // a speed other than 0 while the game runs.
    bool paused() {
        const bool frozen = game.world.time().timeScale() == 0;
        // Every sign of the pause agrees, or the state is broken.
        EXPECT_EQ(frozen, panelShown());
        EXPECT_EQ(frozen, !pauseButton().interactable());
        EXPECT_EQ(frozen, walker->speed == 0);
        return frozen;
    }
    bool panelShown() { return game.world.find("PausePanel") != nullptr; }
    Button& pauseButton() { return button("Button_PauseTheGame"); }
    /// Holds the gamepad's north button for a number of frames, then lets go.
    void yButton(int heldFrames) {
        Input& input = *game.world.module<Input>();
        input.setScriptButton(NamedButton::YButton, true);
        game.frames(heldFrames);
        input.setScriptButton(NamedButton::YButton, false);
        // The frame after the release lets the game see the button up; without it two calls in a
        // row could look like one long hold.
        game.frames(1);
    }
    void escape() {
        Input& input = *game.world.module<Input>();
        input.pressKey("escape");
        game.step();
        input.releaseKey("escape");
        game.step();
    }

    GameWorld game;
    Ref<PlayerController> hero;
    WalkingEnemy* walker = nullptr;
    WalkingEnemy* waiting = nullptr;
};

TEST(Pause, FreezesTheWorldAndStopsTheActiveEnemiesUntilResumed) {
    Level l;
    PlayerController* hero = l.hero.get();
    WalkingEnemy *walker = l.walker, *waiting = l.waiting;
    ASSERT_FALSE(l.paused());
    // The hero is made to walk, so that the unchanged x below proves the pause and not just an
    // idle hero.
    hero->horizontal_axis = 1;
    hero->ChangeCharacter();
    ASSERT_FALSE(hero->swordsmanActive());
    ASSERT_TRUE(l.pauseButton().press());

    ASSERT_TRUE(l.paused());
    EventSystem& events = *l.game.world.find("EventSystem")->getComponent<EventSystem>();
    EXPECT_EQ(events.selected(), l.game.world.find("Button_Resume"));
    EXPECT_FALSE(l.pauseButton().press()) << "the pause button is out of reach while paused";
    const float x = hero->transform().position().x;
    l.game.frames(120);
    EXPECT_EQ(hero->transform().position().x, x) << "no physics while paused";
    // 120 frames have passed, yet the enemy was told once: the pause is announced when it begins,
    // not in each frame.
    EXPECT_EQ(walker->pauses, 1);
    EXPECT_EQ(waiting->pauses, 0) << "an enemy behind a spawner is not told";

    ASSERT_TRUE(l.button("Button_Resume").press());
    EXPECT_FALSE(l.paused());
    EXPECT_EQ(walker->plays, 1);
    EXPECT_EQ(walker->speed, walker->chosenSpeed);
    // No game time has passed since the switch before the pause, so this one still falls into the
    // cooldown and is refused.
    hero->ChangeCharacter();
    EXPECT_FALSE(hero->swordsmanActive())
        << "the switch cooldown stood still through two seconds of pause";
    // 45 frames are 0.75 s of running time, just past the 0.7 s switch cooldown.
    l.game.frames(45);
    hero->ChangeCharacter();
    EXPECT_TRUE(hero->swordsmanActive());

    waiting->gameObject().setActive(true); // the hero reached its spawner
    l.game.frames(1);
    // This enemy first starts after the pause is over. It must get its speed from its own start,
    // without having received a pause or a resume call.
    EXPECT_GT(waiting->speed, 0);
    EXPECT_EQ(waiting->pauses, 0);
    EXPECT_EQ(waiting->plays, 0);
}

// Mixes the ways in and out, so that a toggle which remembered just its own presses would fall out
// of step: after Escape and the resume button, the next Escape has to pause, not resume.
TEST(Pause, EscapeAndYButtonToggleBothWaysWhateverOpenedThePause) {
    enum Action { Escape, YButton, ResumeButton, PauseButton };
    struct Case {
        const char* name;
        std::vector<std::pair<Action, bool>> steps; // action, paused after it
    };
    const Case cases[] = {
        {"Escape, Escape", {{Escape, true}, {Escape, false}}},
        {"Escape, resume button, Escape", {{Escape, true}, {ResumeButton, false}, {Escape, true}}},
        {"pause button, Escape", {{PauseButton, true}, {Escape, false}}},
        {"pause button, resume button, Escape, Escape",
         {{PauseButton, true}, {ResumeButton, false}, {Escape, true}, {Escape, false}}},
        {"YButton, Escape, YButton", {{YButton, true}, {Escape, false}, {YButton, true}}},
    };
    for (const Case& c : cases) {
        Level l;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            switch (c.steps[i].first) {
            case Escape:
                l.escape();
                break;
            case YButton:
                l.yButton(5);
                break;
            case ResumeButton:
                l.button("Button_Resume").press();
                break;
            case PauseButton:
                l.pauseButton().press();
                break;
            }
            // The extra frames would expose a second toggle that follows a moment after the first.
            l.game.frames(5);
            EXPECT_EQ(l.paused(), c.steps[i].second) << c.name << ", step " << i + 1;
        }
    }
}

TEST(Pause, AHeldYButtonTogglesOncePerPress) {
    Level l;
    // The button is down in 30 frames running but may toggle once: the first hold pauses, the
    // second resumes.
    l.yButton(30); // half a second held: 30 frames, 25 steps
    EXPECT_TRUE(l.paused());
    l.yButton(30);
    EXPECT_FALSE(l.paused());
}

// Frames and physics steps do not match: with 25 steps in half a second a step takes 20 ms, while
// a frame at 240 Hz takes about 4 ms and may contain no step. The key is down for a single frame,
// so a press must count even then.
TEST(Pause, OpensAndStaysOpenAtEveryFrameRate) {
    for (const int fps : {30, 50, 60, 144, 240}) {
        Level l;
        const float dt = 1.0f / static_cast<float>(fps);
        PlayerController* hero = l.hero.get();
        hero->horizontal_axis = 1;
        l.game.frames(3, dt);
        Input& input = *l.game.world.module<Input>();
        input.pressKey("escape");
        l.game.frames(1, dt);
        input.releaseKey("escape");
        EXPECT_TRUE(l.paused()) << fps << " frames a second";
        const float x = hero->transform().position().x;
        l.game.frames(fps, dt);
        EXPECT_TRUE(l.paused()) << fps << " frames a second";
        EXPECT_EQ(hero->transform().position().x, x) << fps << " frames a second";
        input.pressKey("escape");
        l.game.frames(1, dt);
        input.releaseKey("escape");
        l.game.frames(fps / 2, dt);
        EXPECT_FALSE(l.paused()) << fps << " frames a second";
        // Half a second after resuming the hero must have moved on, as horizontal_axis is still 1;
        // this shows that physics runs again.
        EXPECT_GT(hero->transform().position().x, x) << fps << " frames a second";
    }
}

TEST(Pause, EscapeInTheFrameOfAResumeClickDoesNotPauseAgain) {
    Level l;
    l.escape();
    ASSERT_TRUE(l.paused());
    // Pointer positions are 1920 x 1080 reference pixels; the resume button's centre.
    const Vec2 resume{960, 462};
    Input& input = *l.game.world.module<Input>();
    // A click takes two frames here, pointer down and then up. The Escape joins the frame of the
    // up, in which the click resumes the game; taken as a fresh press, it would pause again at
    // once.
    input.addPointer({0, PointerPhase::Down, resume});
    l.game.frames(1);
    input.addPointer({0, PointerPhase::Up, resume});
    input.pressKey("escape");
    l.game.frames(1);
    input.releaseKey("escape");
    l.game.frames(5);
    EXPECT_FALSE(l.paused()) << "the click resumed and the Escape of the same frame was ignored";
    // Shows that the Escape was dropped for that frame alone and that the key still works
    // afterwards.
    l.escape();
    EXPECT_TRUE(l.paused()) << "the next Escape pauses";
}

TEST(Pause, NoPauseOverTheMissionCompletedPanel) {
    Level l;
    // The panel must really exist, otherwise the checks below would say nothing about it.
    ASSERT_TRUE(l.game.world.instantiate(TemplateRef{"MissionCompletedPanel"}, {}));
    l.escape();
    l.yButton(5);
    EXPECT_EQ(l.game.world.time().timeScale(), 1);
    EXPECT_FALSE(l.panelShown());
}

} // namespace
} // namespace bb::test
