/*
 * Feeds bad values to the physics components and checks that they are refused, reported and
 * survived. Values arrive by three routes: scene files, where loading fails with one exact
 * message; setters called by code, which leave the old value in place; and transforms, which
 * physics reads during a step. The last two are checked through the shared log, so those tests
 * clear it after loading and before doing anything wrong. They then run further steps to show that
 * the simulation goes on and that the log does not fill up.
 */
#include "PhysicsTestWorld.h"

#include <cmath>
#include <limits>

namespace bb::test {
namespace {

class PhysicsData : public PhysicsTest {};

TEST_F(PhysicsData, BadFieldsAreRefusedWithTheFileObjectComponentAndField) {
    struct Case {
        std::string component;
        std::string message;
    };
    // Points are counted from 0, so "up" in the second place is reported as point 1. In the
    // crossing case the edges (0, 0)-(1, 1) and (1, 0)-(0, 1) meet at (0.5, 0.5); the next polygon
    // has three points on one line and so no area.
    const Case cases[] = {
        {R"({"type": "RigidBody", "bodyType": "static"})",
         "component 'RigidBody': field 'bodyType': expected \"dynamic\" or \"kinematic\" (an "
         "object without a rigid body is static)"},
        {R"({"type": "RigidBody", "mass": 0})",
         "component 'RigidBody': field 'mass': expected a number above 0"},
        {R"({"type": "RigidBody", "linearDamping": -1})",
         "component 'RigidBody': field 'linearDamping': expected a number of 0 or more"},
        {R"({"type": "BoxCollider", "size": [0, 1]})",
         "component 'BoxCollider': field 'size': expected a width and a height above 0"},
        {R"({"type": "BoxCollider", "size": 2})",
         "component 'BoxCollider': field 'size': expected [width, height]"},
        {R"({"type": "CircleCollider", "radius": -0.5})",
         "component 'CircleCollider': field 'radius': expected a number above 0"},
        {R"({"type": "CircleCollider", "friction": -1})",
         "component 'CircleCollider': field 'friction': expected a number of 0 or more"},
        {R"({"type": "PolygonCollider", "points": [[0, 0], [1, 0]]})",
         "component 'PolygonCollider': field 'points': a polygon needs at least 3 points"},
        {R"({"type": "PolygonCollider", "points": [[0, 0], [1, 1], [1, 0], [0, 1]]})",
         "component 'PolygonCollider': field 'points': the edges of the polygon cross"},
        {R"({"type": "PolygonCollider", "points": [[0, 0], [1, 0], [2, 0]]})",
         "component 'PolygonCollider': field 'points': the polygon has no area"},
        {R"({"type": "PolygonCollider", "points": [[0, 0], "up", [1, 1]]})",
         "component 'PolygonCollider': field 'points': point 1: expected [x, y]"},
        {R"({"type": "ChainCollider", "points": [[0, 0], [1, 0], [1, 0]]})",
         "component 'ChainCollider': field 'points': points 1 and 2 are at the same place"},
        {R"({"type": "ChainCollider", "points": [[0, 0]]})",
         "component 'ChainCollider': field 'points': a chain needs at least 2 points"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        data.write("bad.json",
                   R"({"objects": [{"name": "Thing", "components": [)" + c.component + "]}]}");
        // The world is built here and not through load(), which expects its scene to load.
        // Registering the components in SetUp is enough for their fields to be checked.
        World w(data.root());
        std::string error;
        EXPECT_FALSE(w.loadSceneFile("bad.json", error));
        EXPECT_EQ(error, "bad.json: object 'Thing': " + c.message);
    }
}

TEST_F(PhysicsData, ShapesSetByCodeOrShrunkByScaleAreCheckedWithoutCrashing) {
    // The polygon is given no points and so gets a default square, whose four points are what a
    // refused setPoints must leave in place.
    load(R"({"name": "Thing", "components": [{"type": "PolygonCollider"},
        {"type": "ChainCollider", "loop": true, "points": [[0, 0], [1, 0], [1, 1]]},
        {"type": "BoxCollider"}]})");
    Log::clear();
    auto& polygon = component<PolygonCollider>("Thing");
    EXPECT_FALSE(polygon.setPoints({{0, 0}, {1, 1}, {1, 0}, {0, 1}}));
    EXPECT_EQ(polygon.points().size(), 4u) << "the square it had";
    EXPECT_FALSE(component<ChainCollider>("Thing").setPoints({{0, 0}, {0, 0}}));
    // Shrunk to almost nothing: every shape is left out, with one line each, and comes back.
    object("Thing").transform().setLocalScale({0.001f, 0.001f, 1});
    // Several steps are run so that a message repeated on each step would show up in the count
    // below.
    steps(3);
    EXPECT_FALSE(physics().overlapPoint({0, 0}));
    // Two lines come from the refused setPoints calls and three from the shapes left out: polygon,
    // chain and box.
    EXPECT_EQ(Log::lines().size(), 5u);
    for (const std::string& line : Log::lines()) {
        // Searching backwards from position 0 can only match at the very start, so this tests that
        // the line begins with the object's name.
        EXPECT_EQ(line.rfind("object 'Thing': ", 0), 0u) << line;
    }
    object("Thing").transform().setLocalScale({1, 1, 1});
    steps(1);
    // The chain encloses no area for a point test, so a hit here comes from the polygon or the box
    // being built again.
    EXPECT_TRUE(physics().overlapPoint({0.2f, 0.2f}));
}

TEST_F(PhysicsData, NumbersThatAreNotFiniteAreRefusedAndTheSimulationGoesOn) {
    load(R"({"name": "Ball", "position": [0, 3], "components": [
            {"type": "RigidBody"}, {"type": "CircleCollider", "radius": 0.5}]},
        {"name": "Post", "position": [3, 0], "components": [{"type": "BoxCollider"}]},
        {"name": "Sign", "position": [-3, 0], "components": [{"type": "BoxCollider"}]},
        {"name": "Floor", "components": [
            {"type": "ChainCollider", "points": [[5, 0], [-5, 0]]}]})");
    Log::clear();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto& ball = component<RigidBody>("Ball");
    // Each of these five calls must be refused on its own and leave one line. A single NaN that
    // got into the body would spread through its later positions.
    ball.setVelocity({nan, 0});
    ball.addForce({0, nan});
    ball.addImpulse({nan, nan});
    ball.setGravityScale(nan);
    ball.setMass(nan);
    EXPECT_EQ(Log::lines().size(), 5u);
    steps(1);
    // Unlike the setters above, the transforms are changed first and physics meets the bad numbers
    // in the next step. The ball has a body to be put back to; the post and the sign have only
    // colliders.
    setLocalX(object("Ball"), nan);
    object("Post").transform().setLocalPosition({3, nan, 0});
    object("Sign").transform().setLocalScale({nan, 1, 1});
    steps(60);
    const Vec3 at = object("Ball").transform().position();
    EXPECT_FLOAT_EQ(at.x, 0) << "put back where its body is";
    EXPECT_NEAR(at.y, 0.5f, 0.02f) << "still falls and lands";
    EXPECT_FLOAT_EQ(ball.mass(), 1);
    EXPECT_FLOAT_EQ(ball.gravityScale(), 1);
    // The segment ends at y 0.2, above the floor at y 0, so only the post can be hit.
    const RaycastHit post = physics().linecast({3, 2}, {3, 0.2f});
    ASSERT_TRUE(post) << "the post stays where it was";
    EXPECT_EQ(post.collider->gameObject().name(), "Post");
    // The floor chain passes through this very point, but a chain has no inside, so it does not
    // count in a point test.
    EXPECT_EQ(physics().overlapPoint({-3, 0}), nullptr) << "the sign has no size to collide with";
    for (const char* name : {"Ball", "Post", "Sign"}) {
        const auto lines = std::count_if(Log::lines().begin(), Log::lines().end(), [&](auto& l) {
            return l.find(std::string("object '") + name + "'") != std::string::npos;
        });
        // The log has not been cleared since the five refused calls on the ball, so the limit of
        // six has to cover those as well as the bad transform. A line on each of the 60 steps
        // would go far past it.
        EXPECT_GE(lines, 1) << name;
        EXPECT_LE(lines, 6) << name << ": no line per step";
    }
}

} // namespace
} // namespace bb::test
