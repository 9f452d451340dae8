/*
 * Moves a hero through two checkpoints and reads the revive point back from the preferences. The
 * stage beneath supplies the world, the hero and the placing of templates; through() makes one
 * complete pass, and saved() shows what the checkpoint stored. A checkpoint works once, so each
 * walk needs a fresh stage.
 */
#include "engine/animation/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/prefs/Prefs.h"
#include "game/level/SavePositionPoint.h"
#include "game/progress/SaveSystem.h"
#include "tests/game/level/LevelStage.h"

#include <gtest/gtest.h>

namespace bb::test {
namespace {

/// Two checkpoints, A at x 5 and B at x 15, and the saved revive point's x as the hero left it.
struct Checkpoints : LevelStage {
    Checkpoints() {
        a = place("Checkpoint", {5, 0, 0});
        b = place("Checkpoint", {15, 0, 0});
        game.frames(2);
    }
    Prefs& prefs() const { return *game.world.module<Prefs>(); }
    // The fallback lies far from both checkpoints, so a missing key cannot pass for a stored 5 or
    // 15.
    float saved() const { return prefs().getFloat(SaveKeys::PlayerPosX, -1000); }
    /// The hero walks through the checkpoint at x and out again.
    void through(float x) {
        // Leaving to x + 3 ends the contact, so a second call with the same x is a new entry and
        // not a continued one.
        heroAt(x);
        game.frames(2);
        heroAt(x + 3);
        game.frames(2);
    }
    Ref<GameObject> a, b;
};

TEST(Checkpoint, StoresTheRevivePointOnceAtTheFirstTouchAndFlushesIt) {
    Checkpoints c;
    // With the key gone, the 5 read below can only come from this touch.
    c.prefs().deleteKey(SaveKeys::PlayerPosX);
    c.through(5);
    EXPECT_NEAR(c.saved(), 5, 0.05f);
    EXPECT_FALSE(c.prefs().hasUnsavedChanges()) << "written to the store at once";
    EXPECT_EQ(c.a->getComponent<Animator>()->currentStateName(), "Save");
    // A marker no checkpoint would store: if the second pass wrote again, it would turn back into
    // 5.
    c.prefs().setFloat(SaveKeys::PlayerPosX, -7);
    c.through(5);
    EXPECT_FLOAT_EQ(c.saved(), -7) << "a used checkpoint stores nothing more";
}

TEST(Checkpoint, TheLastFreshOneTouchedWinsAndOnlyTheHeroUsesThem) {
    struct Case {
        const char* walk;
        std::vector<float> touches;
        float revive;
    };
    // In the second walk A is already used when the hero returns, so B's 15 stays. In the third A
    // is still fresh and replaces B's 15 with 5.
    const Case cases[] = {
        {"A then B", {5, 15}, 15},
        {"A, B, then back through A", {5, 15, 5}, 15},
        {"B, then a fresh A", {15, 5}, 5},
    };
    for (const Case& k : cases) {
        Checkpoints c;
        for (float x : k.touches) {
            c.through(x);
        }
        EXPECT_NEAR(c.saved(), k.revive, 0.05f) << k.walk;
    }
    Checkpoints c;
    // Compared with the value before the crate, since the stage may already have a revive point
    // stored.
    const float before = c.saved();
    GameObject& crate = c.game.world.createObject("Crate");
    crate.addComponent<BoxCollider>()->setSize({1, 1});
    crate.transform().setLocalPosition({5, 0.6f, 0});
    c.game.frames(3);
    EXPECT_FLOAT_EQ(c.saved(), before) << "a collider not tagged Player changes nothing";
    EXPECT_FALSE(c.a->getComponent<SavePositionPoint>()->used());
}

TEST(Checkpoint, AHeroWhoDiesAfterACheckpointRevivesThere) {
    Checkpoints c;
    c.through(15);
    // He dies well away from the checkpoint, so ending near 15 shows a move back and not a revival
    // on the spot.
    c.heroAt(25);
    c.hero->Damage(5000, nullptr);
    c.game.frames(120);
    EXPECT_FALSE(c.hero->death_state());
    EXPECT_NEAR(c.hero->transform().position().x, 15, 0.5f);
}

} // namespace
} // namespace bb::test
