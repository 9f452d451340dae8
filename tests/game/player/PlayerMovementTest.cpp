/*
 * Drives the hero by axis values, script input and direct calls, and reads the result from its
 * body and transform after single physics steps. Forces are measured on a hero floating without
 * gravity, where velocity gained in a step is force / mass * step length; walking and jumping are
 * tested on flat ground. The fixture supplies one world, and tests that compare several heroes
 * create further worlds so that the bodies can't affect each other.
 */
#include "engine/animation/Animator.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "game/player/PlayerController.h"
#include "tests/support/GameWorld.h"

#include <gtest/gtest.h>

namespace bb::test {
namespace {

class PlayerMovement : public ::testing::Test {
  protected:
    PlayerController& hero(Vec3 at = {0, 0, 0}) {
        Ref<GameObject> object = game.world.instantiate(TemplateRef{"Hero"}, at);
        EXPECT_TRUE(object) << "the Hero template must load";
        return *object->getComponent<PlayerController>();
    }
    PlayerController& standingHero() {
        game.ground(-20, 20, 0);
        PlayerController& p = hero();
        // Half a second lets the hero settle, because walking and jumping behave differently until
        // it counts as grounded.
        game.frames(30);
        EXPECT_TRUE(p.grounded());
        return p;
    }
    /// A hero floating with no ground and no gravity: forces show as velocity.
    PlayerController& floatingHero() {
        PlayerController& p = hero({0, 50, 0});
        // The hero's start gives an upward push of its own. These frames let that happen, and the
        // lines below then wipe out its speed, so later readings contain only the forces under
        // test.
        game.frames(2);
        body(p).setGravityScale(0);
        body(p).setVelocity({0, 0});
        return p;
    }
    RigidBody& body(PlayerController& p) { return *p.gameObject().getComponent<RigidBody>(); }
    Input& input() { return *game.world.module<Input>(); }
    GameWorld game;
};

TEST_F(PlayerMovement, TheStartsMoveZeroGivesOneUpwardPushOfTen) {
    // No ground under the hero: the start's Move(0) runs airborne.
    PlayerController& p = hero({0, 50, 0});
    RigidBody& b = body(p);
    // Gravity goes off before the first step, so the start's push is the only vertical force in
    // the reading.
    b.setGravityScale(0);
    game.step();
    EXPECT_NEAR(b.velocity().y, 10 / b.mass() * Time::fixedDeltaTime, 1e-4);
    EXPECT_EQ(b.velocity().x, 0);
}

TEST_F(PlayerMovement, OnScreenAndInputAxesHaveTheirThresholds) {
    struct Case {
        float onScreen, inputAxis;
        bool moves;
    };
    // Leftward values: a Move call shows as the hero turning left.
    const Case cases[] = {
        {-0.005f, 0, false}, {-0.02f, 0, true}, {0, -0.15f, false}, {0, -0.25f, true}};
    for (const auto& c : cases) {
        // Turning left persists, so a shared hero would carry the result of one row into the next.
        GameWorld g;
        g.ground(-20, 20, 0);
        PlayerController& p =
            *g.world.instantiate(TemplateRef{"Hero"}, {})->getComponent<PlayerController>();
        g.frames(30);
        p.horizontal_axis = c.onScreen;
        g.world.module<Input>()->setScriptAxis(c.inputAxis);
        g.frames(10);
        EXPECT_EQ(p.transform().localScale().x < 0, c.moves) << c.onScreen << " / " << c.inputAxis;
    }
}

TEST_F(PlayerMovement, WalkingOnTheGroundReplacesTheVerticalVelocity) {
    PlayerController& p = standingHero();
    const float y = p.transform().position().y;
    // Walking must overwrite this upward speed. If it were kept, the step would raise the hero
    // above the height noted before.
    body(p).setVelocity({0, 4});
    p.horizontal_axis = 1;
    game.step();
    EXPECT_NEAR(p.transform().position().y, y, 0.01f)
        << "an upward velocity must not lift a walker";
    EXPECT_NEAR(body(p).velocity().x, p.Speed, 1.0f);
}

TEST_F(PlayerMovement, JumpsNeedGroundAndACooldownOfAFifthOfASecond) {
    PlayerController& p = standingHero();
    p.Jump();
    game.step();
    const float launch = body(p).velocity().y;
    EXPECT_GT(launch, 5) << "a jump pushes up hard";
    game.step();
    EXPECT_FALSE(p.grounded());
    // With the launch speed removed, any upward speed after the next step could come only from a
    // second jump.
    body(p).setVelocity({0, 0});
    p.Jump();
    game.step();
    EXPECT_LE(body(p).velocity().y, 0) << "refused in the air";

    // Holding space: the next jump comes at the first grounded step 0.2 s after the last.
    GameWorld g;
    g.ground(-20, 20, 0);
    auto& q = *g.world.instantiate(TemplateRef{"Hero"}, {})->getComponent<PlayerController>();
    g.frames(30);
    q.gameObject().getComponent<RigidBody>()->setGravityScale(40); // lands within 0.2 s
    g.world.module<Input>()->pressKey("space");
    int jumps = 0;
    bool wasGrounded = true;
    // The gap starts at 10 s, longer than the whole run of 60 steps, so the first real gap
    // replaces it. A last jump of -1 means there has been none yet.
    double lastJump = -1, shortestGap = 10;
    for (int i = 0; i < 60; ++i) {
        g.step();
        const bool rising = q.gameObject().getComponent<RigidBody>()->velocity().y > 1;
        // Counts a take-off once: rising clears the grounded flag below, so further rising steps
        // of the same jump are skipped.
        if (rising && wasGrounded) {
            const double now = g.world.time().time();
            if (lastJump >= 0) {
                shortestGap = std::min(shortestGap, now - lastJump);
            }
            lastJump = now;
            ++jumps;
        }
        wasGrounded = q.grounded() && !rising;
    }
    // Three jumps give at least two measured gaps; with fewer than two jumps the next check would
    // pass on its starting value alone.
    EXPECT_GE(jumps, 3) << "held space keeps jumping";
    EXPECT_GE(shortestGap, 0.2 - 1e-6) << "never sooner than the cooldown";
}

TEST_F(PlayerMovement, AJumpIsRefusedInTheAirLongAfterTheCooldown) {
    PlayerController& p = floatingHero();
    game.frames(30); // half a second: no cooldown left to hide a missing ground test
    ASSERT_FALSE(p.grounded());
    p.Jump(); // as the HUD's jump button does, past the keys' own ground test
    game.step();
    EXPECT_LE(body(p).velocity().y, 0);
}

TEST_F(PlayerMovement, TheSwordsmansAttackStopsWalkingAndTurning) {
    PlayerController& p = standingHero();
    // Starts the attack state directly, so the test depends on the animation being active and not
    // on how an attack is triggered.
    p.playeranim()->play("Swordsman_Attack", 0, 0);
    p.horizontal_axis = -1;
    game.step();
    EXPECT_NEAR(body(p).velocity().x, 0, 0.05f);
    EXPECT_GT(p.transform().localScale().x, 0) << "still facing right";
}

TEST_F(PlayerMovement, APushOfMinusAHalfInTheAir) {
    // Facing left it counts as a full push; facing right it is half of one and turns the hero.
    PlayerController& left = floatingHero();
    left.horizontal_axis = -1;
    game.step(); // turns left
    // Discards the speed from the turning step, leaving only the half push to be measured.
    body(left).setVelocity({0, 0});
    left.horizontal_axis = -0.5f;
    game.step();
    const float fullPush = body(left).velocity().x;
    // The force is 3 * Speed here, from 0.5 * 6. The hero facing right gets half of that, 1.5 *
    // Speed, for the same axis value.
    EXPECT_NEAR(fullPush, -left.Speed * 0.5f * 6 / body(left).mass() * Time::fixedDeltaTime, 1e-3);

    GameWorld g;
    // A second world supplies a hero that still faces right and has had no push to the left.
    auto& right =
        *g.world.instantiate(TemplateRef{"Hero"}, {0, 50, 0})->getComponent<PlayerController>();
    g.frames(2);
    auto& rb = *right.gameObject().getComponent<RigidBody>();
    rb.setGravityScale(0);
    rb.setVelocity({0, 0});
    right.horizontal_axis = -0.5f;
    g.step();
    EXPECT_NEAR(rb.velocity().x, fullPush / 2, 1e-3);
    EXPECT_FLOAT_EQ(right.transform().localScale().x, -PlayerController::baseScaleX);
}

TEST_F(PlayerMovement, ADeadHerosAxisIsNotChanged) {
    PlayerController& p = standingHero();
    p.horizontal_axis = 0;
    p.Damage(5000, nullptr);
    ASSERT_TRUE(p.death_state());
    // Goes through the setter, since the refusal belongs to it; other tests write the field
    // directly and would bypass it.
    p.SetHorizontalAxis(1);
    EXPECT_EQ(p.horizontal_axis, 0);
}

} // namespace
} // namespace bb::test
