/*
 * Plays the show script on level one for twelve seconds and checks that a strike, a change of
 * form, a shot, a pause and a fall into a pit each come at their time. In every frame `see` keeps
 * the first moment at which a condition held, and the windows are compared after the loop. Times
 * are unscaled, so they run on through the pause. Some conditions build on an earlier moment, so
 * the order of the calls in the loop matters.
 */
#include "engine/animation/Animator.h"
#include "game/player/PlayerController.h"
#include "game/player/ProjectileController.h"
#include "tests/support/GameWorld.h"

#include <gtest/gtest.h>
#include <optional>

namespace bb::test {
namespace {

/// When something was first seen, in seconds of unscaled time since the script began.
using Moment = std::optional<double>;

// Only the first sighting is kept; later ones leave the moment as it is.
void see(Moment& moment, bool seen, double now) {
    if (seen && !moment) {
        moment = now;
    }
}

void expectBetween(const Moment& moment, double from, double to, const char* what) {
    // A failed ASSERT leaves only this function, not the test that called it. It keeps an empty
    // moment from being read below.
    ASSERT_TRUE(moment.has_value()) << what << " never happened";
    EXPECT_GE(*moment, from) << what;
    EXPECT_LE(*moment, to) << what;
}

TEST(LevelOne, TheShowStrikesSwitchesShootsPausesResumesAndRevivesAfterAFall) {
    GameWorld game;
    std::string error;
    ASSERT_TRUE(game.playLevel(1, "levels/level01_show.txt", error)) << error;
    game.frames(1);
    auto* hero = game.world.findObjectOfType<PlayerController>();
    ASSERT_NE(hero, nullptr);
    const Vec3 start = hero->transform().position();
    ASSERT_TRUE(hero->swordsmanActive());

    Moment strike, archer, arrow, arrowGone, paused, resumed, dead, revived;
    bool loudDeath = false;
    Vec3 revivedAt{};
    float revivedFacing = 0;
    const double began = game.world.time().unscaledTime();
    for (int frame = 0; frame < 12 * 60; ++frame) {
        game.frames(1);
        const double now = game.world.time().unscaledTime() - began;
        Animator& anim = *hero->playeranim();
        see(strike, anim.currentStateName(0) == "Swordsman_Attack", now);
        see(archer, !hero->swordsmanActive(), now);
        const bool flying = game.world.findObjectOfType<ProjectileController>() != nullptr;
        see(arrow, flying, now);
        // Needs `arrow` from the call above; otherwise the frames before the shot, with no arrow
        // in the air, would count as gone.
        see(arrowGone, arrow && !flying, now);
        const bool frozen = game.world.time().timeScale() == 0;
        // A time scale of 0 is not enough by itself: the pause panel must be up as well.
        see(paused, frozen && game.world.find("PausePanel") != nullptr, now);
        see(resumed, paused && !frozen, now);
        see(dead, hero->death_state(), now);
        // Asked in every frame, since the flag could be set for a short while and be cleared again
        // by the end.
        loudDeath = loudDeath || anim.getBool("IsDead");
        if (dead && !revived && !hero->death_state()) {
            revived = now;
            // Place and facing are taken in the very frame of the revival, because the hero falls
            // from there and has moved by the end.
            revivedAt = hero->transform().position();
            revivedFacing = hero->transform().localScale().x;
        }
    }

    expectBetween(strike, 0.5, 0.7, "the swordsman's strike (f)");
    expectBetween(archer, 1.2, 1.35, "the switch to the archer (e)");
    expectBetween(arrow, 2.2, 2.6, "the arrow of the archer's shot (f)");
    expectBetween(paused, 3.0, 3.1, "the pause (Escape)");
    expectBetween(resumed, 4.0, 4.15, "the resume button");
    // The arrow lives 1.5 s of game time; the pause held it for a second.
    ASSERT_TRUE(arrowGone.has_value());
    // The length of the pause is subtracted from the arrow's time in the world. Seen at 2.4,
    // paused from 3.0 to 4.0 and gone at 4.9, it would give 2.5 - 1.0 = 1.5.
    EXPECT_NEAR(*arrowGone - *arrow - (*resumed - *paused), 1.5, 0.05);
    expectBetween(dead, 7.5, 8.5, "the death in the first pit");
    EXPECT_FALSE(loudDeath) << "a death zone kills without the dying animation";
    ASSERT_TRUE(revived.has_value()) << "revived";
    EXPECT_NEAR(*revived - *dead, 0.8, 1.5 / 60);
    EXPECT_NEAR(revivedAt.x, start.x, 1e-4) << "at the revive point saved at the start";
    // The hero comes back 6 units above the saved point and drops, so `grounded` is checked only
    // after the loop.
    EXPECT_NEAR(revivedAt.y, start.y + 6, 1e-4);
    EXPECT_FLOAT_EQ(revivedFacing, PlayerController::baseScaleX);
    EXPECT_FALSE(hero->death_state());
    EXPECT_TRUE(hero->grounded()) << "landed after the revival";
    // Wider than the check of the revival itself, as the hero has had time to land and move a
    // little.
    EXPECT_NEAR(hero->transform().position().x, start.x, 2) << "back where the level began";
    EXPECT_FALSE(hero->swordsmanActive()) << "the revival keeps the form";
}

} // namespace
} // namespace bb::test
