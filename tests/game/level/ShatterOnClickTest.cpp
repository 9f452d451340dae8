/*
 * Taps on breakable scenery and follows what happens to the pieces. A yard holds a crate, a jar
 * and one shared explosion; a tap goes in through the physics world, and the frame after it lets
 * the break show. Broken objects are recognised by their references turning empty, and pieces by
 * the "Destroyable" tag. The last test calls the collider removal directly on hand-made objects.
 */
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PolygonCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/shatter/ExplosionForce.h"
#include "game/level/Destruct.h"
#include "tests/support/GameWorld.h"

#include <gtest/gtest.h>

namespace bb::test {
namespace {

/// Breakable scenery on the ground with the level's one explosion.
struct Yard {
    Yard() {
        game.ground(-20, 20, 0);
        game.world.instantiate(TemplateRef{"ShatterBlast"}, {0, 0, 0});
        crate = game.world.instantiate(TemplateRef{"Crate"}, {-3, 0, 0});
        jar = game.world.instantiate(TemplateRef{"Jar"}, {3, 0, 0});
        // Lets the scenery start before the first tap arrives.
        game.frames(2);
    }
    void tap(Vec2 at) {
        game.world.module<PhysicsWorld>()->tap(at);
        game.frames(1);
    }
    // Gathered anew on each call, so the pointers should not be kept across frames in which pieces
    // may be destroyed.
    std::vector<GameObject*> fragments() { return game.world.findWithTag("Destroyable"); }
    GameWorld game;
    Ref<GameObject> crate;
    Ref<GameObject> jar;
};

TEST(ShatterOnClick, ATapBreaksOnlyWhatItHitsAndThrowsThePiecesOutward) {
    struct Case {
        Vec2 at;
        bool crate, jar; // broken
    };
    const Case cases[] = {
        {{-3, 0.5f}, true, false},
        {{3, 0.4f}, false, true},
        {{0, 0.5f}, false, false}, // between them
        {{-3, 3}, false, false},   // above the crate
    };
    // A new yard for each tap, because a broken crate or jar does not come back.
    for (const Case& c : cases) {
        Yard y;
        y.tap(c.at);
        EXPECT_EQ(!y.crate, c.crate) << c.at.x << ", " << c.at.y;
        EXPECT_EQ(!y.jar, c.jar) << c.at.x << ", " << c.at.y;
        if (!c.crate && !c.jar) {
            EXPECT_TRUE(y.fragments().empty());
            continue;
        }
        // Gives the blast a few frames to show in the velocities.
        y.game.frames(3);
        const auto pieces = y.fragments();
        ASSERT_GE(pieces.size(), 8u);
        const float centreX = c.at.x;
        int outward = 0;
        for (GameObject* piece : pieces) {
            const auto* body = piece->getComponent<RigidBody>();
            ASSERT_NE(body, nullptr);
            const float side = piece->transform().position().x - centreX;
            // The product is positive when a piece moves away from the tap: one 0.2 to the left
            // with a velocity of -1 gives 0.2. Only the horizontal direction counts.
            outward += body->velocity().x * side > 0 ? 1 : 0;
        }
        // The division rounds down, so this asks for a true majority: 5 of 9 pieces, or 6 of 10.
        EXPECT_GT(outward, static_cast<int>(pieces.size()) / 2) << "most fly away from the tap";
    }
}

TEST(ShatterOnClick, EachTapMovesTheOneExplosionAndThePiecesLoseTheirCollidersLater) {
    Yard y;
    y.tap({-3, 0.5f});
    y.tap({3, 0.4f});
    auto* explosion = y.game.world.findObjectOfType<ExplosionForce>();
    // The explosion now sits at the second tap, so it was moved from -3 to 3.
    EXPECT_NEAR(explosion->transform().position().x, 3.0f, 1e-4f);
    EXPECT_FALSE(y.crate);
    EXPECT_FALSE(y.jar);
    // Asks for the fragments again on each call, so it can be used both before and after the wait.
    auto withColliders = [&] {
        int n = 0;
        for (GameObject* piece : y.fragments()) {
            n += piece->getComponent<PolygonCollider>() != nullptr ? 1 : 0;
        }
        return n;
    };
    EXPECT_EQ(withColliders(), static_cast<int>(y.fragments().size()));
    // Three seconds of game time.
    y.game.frames(180);
    EXPECT_EQ(withColliders(), 0) << "dropped after a while";
}

TEST(Destruct, StripsTheCollidersOfFragmentsOnlyAndLeavesEverythingElse) {
    GameWorld game;
    GameObject& piece = game.world.createObject("piece");
    piece.setTag("Destroyable");
    piece.addComponent<RigidBody>();
    piece.addComponent<PolygonCollider>();
    // Tagged as a fragment but with a box, while the rock below has the polygon without the tag.
    // Each meets one half of the condition, so neither may lose its collider.
    GameObject& bare = game.world.createObject("bare");
    bare.setTag("Destroyable");
    bare.addComponent<BoxCollider>();
    GameObject& rock = game.world.createObject("rock");
    rock.addComponent<PolygonCollider>();
    Destruct* destruct = game.world.createObject("sweeper").addComponent<Destruct>();
    game.frames(1);
    destruct->SetPhysics();
    // The colliders are checked only after another frame, so a removal that is put off to the
    // frame's end also counts.
    game.frames(1);
    EXPECT_EQ(piece.getComponent<PolygonCollider>(), nullptr);
    EXPECT_NE(piece.getComponent<RigidBody>(), nullptr) << "it keeps its body and falls away";
    EXPECT_NE(bare.getComponent<BoxCollider>(), nullptr) << "no polygon: left unchanged";
    EXPECT_NE(rock.getComponent<PolygonCollider>(), nullptr) << "not a fragment";
    destruct->SetPhysics();
    game.frames(1);
    EXPECT_NE(rock.getComponent<PolygonCollider>(), nullptr) << "with no fragments: nothing";
}

} // namespace
} // namespace bb::test
