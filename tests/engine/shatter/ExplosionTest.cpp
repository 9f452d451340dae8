/*
 * Checks when, from where and on which bodies an explosion pushes. Scenes are built from JSON with
 * small round bodies and no gravity, so a body's velocity comes from the explosion. A call to
 * explode moves the object at once and leaves a push pending; the next physics step passes without
 * effect and the one after applies it. The tests therefore count steps exactly and read velocities
 * between them.
 */
#include "engine/shatter/ExplosionForce.h"
#include "engine/shatter/ShatterSetup.h"
#include "tests/engine/physics/PhysicsTestWorld.h"

#include <cmath>

namespace bb::test {
namespace {

class Explosion : public PhysicsTest {
  protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        registerShatterComponents();
    }
};

std::string ball(const std::string& name, Vec2 at) {
    return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(at.x) + ", " +
           std::to_string(at.y) +
           R"(], "components": [{"type": "RigidBody"}, {"type": "CircleCollider", "radius": 0.25}]})";
}

TEST_F(Explosion, PushesBodiesInItsRadiusAwayOneStepLaterAndSparesTheHeroAndFarBodies) {
    struct Body {
        const char* name;
        Vec2 at;
        bool pushed;
    };
    // Around the point (4, 2) where the explosion is moved to; radius 3.
    const Body bodies[] = {
        {"right", {5, 2}, true}, {"below left", {3, 0.5f}, true},
        {"above", {4, 4}, true}, {"hero", {4, 2.8f}, false},
        {"far", {9, 2}, false},  {"just outside", {4, -1.6f}, false},
    };
    // From (4, 2), the hero is 0.8 away, well inside the radius, so it is the name that spares it.
    // The body just outside is 3.6 away; even its near edge, at 3.6 - 0.25 = 3.35, is beyond 3.
    std::string objects =
        R"({"name": "Blast", "position": [-20, -20], "components": [{"type": "ExplosionForce",
            "force": 100, "radius": 3, "upwardLift": 0, "sparedName": "hero"}]})";
    for (const Body& b : bodies) {
        objects += ", " + ball(b.name, b.at);
    }
    load(objects);
    physics().setGravity({0, 0});
    steps(1);

    auto& blast = component<ExplosionForce>("Blast");
    // The object starts at (-20, -20), so a push from its old place would reach none of the
    // bodies.
    blast.explode({4, 2});
    EXPECT_EQ(blast.transform().localPosition().xy(), (Vec2{4, 2}));

    steps(1);
    for (const Body& b : bodies) {
        EXPECT_EQ(component<RigidBody>(b.name).velocity(), (Vec2{}))
            << b.name << " moved in the step it waits";
    }
    steps(1);
    for (const Body& b : bodies) {
        const Vec2 v = component<RigidBody>(b.name).velocity();
        if (!b.pushed) {
            EXPECT_EQ(v, (Vec2{})) << b.name;
            continue;
        }
        // The velocity is split along and across the line from the centre, by dot and cross
        // product over its length. For "below left" that line is (-1, -1.5), about 1.8 long.
        const Vec2 away = b.at - Vec2{4, 2};
        const float along = (v.x * away.x + v.y * away.y) / away.length();
        const float across = (v.x * away.y - v.y * away.x) / away.length();
        EXPECT_GT(along, 0.1f) << b.name << " pushed away from the centre";
        EXPECT_NEAR(across, 0, 1e-3f) << b.name << " pushed straight away, with no lift";
    }
    EXPECT_EQ(blast.pending(), 0);
    // The bodies are alike, so their speeds compare the pushes: one is 1 unit from the centre, the
    // other 2.
    const Vec2 right = component<RigidBody>("right").velocity();
    const Vec2 above = component<RigidBody>("above").velocity();
    EXPECT_GT(right.length(), above.length()) << "the push fades with distance";
}

TEST_F(Explosion, EachCallPushesOnceAtWhereTheObjectIsWhenItsStepComes) {
    load(R"({"name": "Blast", "components": [{"type": "ExplosionForce", "force": 100,
             "radius": 2, "upwardLift": 0.5}]}, )" +
         ball("crate", {1, 0}));
    physics().setGravity({0, 0});
    auto& blast = component<ExplosionForce>("Blast");
    blast.explode({0, 0});
    blast.explode({2, 0}); // a second tap moves the one explosion before the first push
    EXPECT_EQ(blast.pending(), 2);
    // One step to wait and one to push, for both calls together.
    steps(2);
    const Vec2 v = component<RigidBody>("crate").velocity();
    // The crate is at x = 1, halfway between the two points. Had each push kept its own call's
    // position, they would act from opposite sides at equal distance and cancel out sideways.
    EXPECT_LT(v.x, 0) << "both pushes come from the latest position, right of the crate";
    EXPECT_GT(v.y, 0) << "upward lift";
    const Vec2 once = v;
    // Without gravity the velocity holds, so a third push would show as a change.
    steps(1);
    EXPECT_NEAR(component<RigidBody>("crate").velocity().x, once.x, 1e-5f) << "no further push";
    EXPECT_EQ(blast.pending(), 0);
}

} // namespace
} // namespace bb::test
