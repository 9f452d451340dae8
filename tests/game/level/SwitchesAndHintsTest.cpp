#include "engine/animation/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/physics/BoxCollider.h"
#include "game/level/AdviceActivation.h"
#include "game/level/LeverScript.h"
#include "game/level/Tutorial_Activation.h"
#include "tests/support/GameWorld.h"

#include <gtest/gtest.h>

namespace bb::test {
namespace {

/// Stand-ins for the hero's and an enemy's colliders, for reporting entries by hand.
struct Visitors {
    // Both stand about 70 units from the origin, where the levers and triggers are placed, so
    // physics reports no entry of its own.
    explicit Visitors(World& world) {
        GameObject& h = world.createObject("hero");
        h.setTag("Player");
        h.transform().setLocalPosition({50, 50, 0});
        hero = h.addComponent<BoxCollider>();
        GameObject& e = world.createObject("enemy");
        e.setTag("Enemy");
        e.transform().setLocalPosition({-50, 50, 0});
        enemy = e.addComponent<BoxCollider>();
    }
    Ref<BoxCollider> hero;
    Ref<BoxCollider> enemy;
};

// Only voices still playing count, so a finished lever sound drops out of the list.
std::vector<Mixer::VoiceInfo> leverVoices(World& world) {
    std::vector<Mixer::VoiceInfo> found;
    for (const auto& v : Audio::mixer(world)->voices()) {
        if (v.clip == "lever" && v.state == Mixer::State::Playing) {
            found.push_back(v);
        }
    }
    return found;
}

TEST(Lever, SwitchesOnceForTheHeroWithItsSoundAndItsTargetAndIgnoresEveryoneElse) {
    GameWorld game;
    game.world.instantiate(TemplateRef{"SoundControl"}, {0, 0, 0});
    Ref<GameObject> gate = &game.world.createObject("gate");
    Ref<LeverScript> lever =
        game.world.instantiate(TemplateRef{"Lever"}, {0, 0, 0})->getComponent<LeverScript>();
    lever->target = gate;
    Visitors who(game.world);
    game.frames(2);
    Animator* anim = lever->gameObject().getComponent<Animator>();

    // The enemy comes first, while the lever is unused; after the hero's touch a refusal would
    // prove nothing about who touched it.
    lever->onTriggerEnter(*who.enemy);
    game.frames(2);
    EXPECT_FALSE(lever->isplayed());
    EXPECT_FALSE(anim->getBool("IsChangePosition"));
    EXPECT_TRUE(leverVoices(game.world).empty());

    lever->onTriggerEnter(*who.hero);
    game.frames(1);
    EXPECT_TRUE(anim->getBool("IsChangePosition"));
    const auto first = leverVoices(game.world);
    // Has to stop the test on failure, because first.front() is read further down.
    ASSERT_EQ(first.size(), 1u) << "the lever's sound";
    game.frames(60);
    EXPECT_FALSE(gate->activeSelf()) << "the throw's animation switched the target off";

    // Cleared by hand, so that a second switch would show up as the flag turning true again.
    anim->setBool("IsChangePosition", false);
    lever->onTriggerEnter(*who.hero);
    game.frames(1);
    EXPECT_FALSE(anim->getBool("IsChangePosition")) << "a second touch changes nothing";
    // Passes if the first sound has ended by now; what it rules out is a voice with a new id.
    for (const auto& v : leverVoices(game.world)) {
        EXPECT_EQ(v.id, first.front().id) << "and plays no second sound";
    }
    // Called directly, past the touch check. If it merely toggled, the gate would be active again.
    lever->SwitchTarget();
    EXPECT_FALSE(gate->activeSelf()) << "the target switches once";
}

/// A tutorial trigger with its panel, hidden as placed.
struct Tutorial {
    // The visitors need a finished world; game is declared before who, and members are built in
    // that order.
    explicit Tutorial(float delay) : who(game.world) {
        panel = &game.world.createObject("panel");
        panel->setActive(false);
        trigger = game.world.instantiate(TemplateRef{"TutorialTrigger"}, {0, 0, 0})
                      ->getComponent<Tutorial_Activation>();
        trigger->activationobject = panel;
        trigger->DelayTime = delay;
        game.frames(1);
    }
    /// Frames until the panel shows, at most `limit`; -1 if it never did.
    int framesUntilShown(int limit, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < limit; ++i) {
            game.frames(1, dt);
            if (panel->activeSelf()) {
                // Counts from one, so a panel shown by the very first frame gives 1.
                return i + 1;
            }
        }
        return -1;
    }
    GameWorld game;
    Visitors who;
    Ref<GameObject> panel;
    Ref<Tutorial_Activation> trigger;
};

TEST(Tutorial, ShowsItsPanelAfterTheDelayInGameTimeAndStandsStillWhilePaused) {
    struct Case {
        float delay;
        float pauseFor;       // seconds of real time paused right after the entry
        int earliest, latest; // frames after the entry (and the pause)
    };
    // At 60 frames a second, 0.5 s is 30 frames and 2 s is 120. One extra frame is allowed for
    // rounding in the summed time.
    const Case cases[] = {
        {0, 0, 1, 1},
        {0.5f, 0, 30, 31},
        {0.5f, 2, 30, 31},
        {2, 1, 120, 121},
    };
    for (const Case& c : cases) {
        Tutorial t(c.delay);
        t.trigger->onTriggerEnter(*t.who.hero);
        EXPECT_FALSE(t.panel->activeSelf()) << "never within the entry report itself";
        if (c.pauseFor > 0) {
            t.game.world.time().setTimeScale(0);
            // In the third case the pause lasts 120 frames, four times the delay, so a timer on
            // real time would show the panel here.
            EXPECT_EQ(t.framesUntilShown(static_cast<int>(c.pauseFor * 60)), -1)
                << "delay " << c.delay << ": nothing shows while the game is paused";
            t.game.world.time().setTimeScale(1);
        }
        // If the panel never shows, the result is -1 and the lower bound fails.
        const int shown = t.framesUntilShown(400);
        EXPECT_GE(shown, c.earliest) << "delay " << c.delay;
        EXPECT_LE(shown, c.latest) << "delay " << c.delay;
    }
}

TEST(Tutorial, OnlyTheHeroShowsItAndAClosedPanelShowsAgainOnTheNextEntry) {
    Tutorial t(0.2f);
    t.trigger->onTriggerEnter(*t.who.enemy);
    // A full second against a delay of 0.2 s, so a late reaction to the enemy would be seen too.
    EXPECT_EQ(t.framesUntilShown(60), -1);
    t.trigger->onTriggerEnter(*t.who.hero);
    EXPECT_GT(t.framesUntilShown(60), 0);
    t.panel->setActive(false);
    // Long enough for a leftover timer from the first entry to open the panel again.
    t.game.frames(60);
    EXPECT_FALSE(t.panel->activeSelf()) << "closed stays closed";
    t.trigger->onTriggerEnter(*t.who.hero);
    EXPECT_GT(t.framesUntilShown(60), 0);
}

/// A holder with hints below it, some nested or hidden as the case places them.
TEST(HintHolder, ShowsExactlyOneOfItsActiveHintsEachEquallyOften) {
    constexpr int starts = 900;
    std::map<std::string, int> shown;
    for (int run = 0; run < starts; ++run) {
        GameWorld game;
        // A different seed per run varies the choice, yet the whole series gives the same result
        // each time.
        game.world.random().seed(static_cast<std::uint64_t>(run) + 1);
        Ref<GameObject> holder = game.world.instantiate(TemplateRef{"HintHolder"}, {0, 0, 0});
        // A fifth hint hidden as placed: it must never come up.
        GameObject& hidden = game.world.createObject("Hint_hidden", holder.get());
        hidden.setActive(false);
        // Stop one of the template's four, so the case has three active hints.
        holder->findChild("Hint_3")->setActive(false);
        game.frames(1);
        int active = 0;
        for (GameObject* child : holder->children()) {
            if (child->activeSelf()) {
                ++active;
                ++shown[child->name()];
            }
        }
        ASSERT_EQ(active, 1) << "run " << run;
        // Three active hints and the holder itself make four; the two hidden ones are not
        // collected.
        ASSERT_EQ(holder->getComponent<AdviceActivation>()->collected().size(), 4u);
    }
    EXPECT_EQ(shown.count("Hint_hidden"), 0u);
    EXPECT_EQ(shown.count("Hint_3"), 0u);
    for (const char* hint : {"Hint_0", "Hint_1", "Hint_2"}) {
        // Each hint is expected 300 times, give or take 60. An even choice strays by about 14 as a
        // rule, so the margin is wide.
        EXPECT_NEAR(shown[hint], starts / 3, starts / 15) << hint;
    }
}

TEST(HintHolder, WithNothingBelowItShowsNothing) {
    GameWorld game;
    GameObject& holder = game.world.createObject("holder");
    holder.addComponent<AdviceActivation>();
    game.frames(1);
    EXPECT_TRUE(holder.activeSelf());
    // The one entry is the holder, which must not be switched off as if it were a hint.
    EXPECT_EQ(holder.getComponent<AdviceActivation>()->collected().size(), 1u);
}

} // namespace
} // namespace bb::test
