/*
 * Asks the physics world what lies on a segment, in a circle, at a point or under a tap, and
 * compares the answers with positions worked out by hand. Scenes are loaded from JSON, then
 * objects are moved, scaled, given other layers or left to fall before the question is asked. Some
 * tests query without a step in between, as layer changes and new colliders must show at once;
 * others step first so that moved shapes or bodies are up to date. Layer masks are looked up in
 * the loaded world's data, so load() has to come before mask().
 */
#include "PhysicsTestWorld.h"

#include <cmath>

namespace bb::test {
namespace {

class Queries : public PhysicsTest {};

TEST_F(Queries, SegmentTestReportsTheNearestColliderOnTheMaskIncludingOneItStartsInside) {
    load(R"({"name": "Crate", "layer": "Enemies", "position": [2, 0], "components": [
            {"type": "BoxCollider", "size": [1, 1]}]},
        {"name": "Area", "layer": "Player", "position": [4, 0], "components": [
            {"type": "BoxCollider", "size": [1, 1], "isTrigger": true}]},
        {"name": "Ball", "layer": "Ground", "position": [6, 0], "components": [
            {"type": "CircleCollider", "radius": 0.5}]})");
    struct Case {
        const char* what;
        Vec2 a, b;
        LayerMask mask;
        const char* hit; // null: nothing
        Vec2 point;
        Vec2 normal;
        // The part of the way from a to b at which the hit lies: 0 at a, 1 at b.
        float fraction;
    };
    const LayerMask all = allLayers;
    // The box at x 2 has its near face at 1.5, which is 0.15 of a 10-unit segment. From x 10
    // backwards the ball's face at 6.5 is 3.5 units away, giving 0.35. With the crate masked out,
    // the segment from 2 to 10 reaches 3.5 after 1.5 of 8 units, or 0.1875. A start inside a shape
    // gives fraction 0, the start itself as the point and a normal against the direction of
    // travel; a segment without length has no direction, so its normal is zero.
    const Case cases[] = {
        {"nearest of three", {0, 0}, {10, 0}, all, "Crate", {1.5f, 0}, {-1, 0}, 0.15f},
        {"a trigger counts", {0, 0}, {10, 0}, mask({"Player"}), "Area", {3.5f, 0}, {-1, 0}, 0.35f},
        {"a circle", {0, 0}, {10, 0}, mask({"Ground"}), "Ball", {5.5f, 0}, {-1, 0}, 0.55f},
        {"from the far side", {10, 0}, {0, 0}, all, "Ball", {6.5f, 0}, {1, 0}, 0.35f},
        {"nothing on the mask", {0, 0}, {10, 0}, mask({"Default"}), nullptr, {}, {}, 0},
        {"stops short", {0, 0}, {1.4f, 0}, all, nullptr, {}, {}, 0},
        {"starts inside a box", {2, 0.2f}, {10, 0.2f}, all, "Crate", {2, 0.2f}, {-1, 0}, 0},
        {"starts inside a circle", {6, 0}, {6, 5}, all, "Ball", {6, 0}, {0, -1}, 0},
        {"starts inside, masked out",
         {2, 0},
         {10, 0},
         mask({"Player", "Ground"}),
         "Area",
         {3.5f, 0},
         {-1, 0},
         0.1875f},
        {"a point inside", {4, 0}, {4, 0}, all, "Area", {4, 0}, {0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RaycastHit hit = Physics::linecast(*world, c.a, c.b, c.mask);
        if (c.hit == nullptr) {
            EXPECT_FALSE(hit);
            continue;
        }
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit.collider->gameObject().name(), c.hit);
        EXPECT_NEAR(hit.point.x, c.point.x, 0.015f);
        EXPECT_NEAR(hit.point.y, c.point.y, 0.015f);
        EXPECT_NEAR(hit.normal.x, c.normal.x, 1e-3f);
        EXPECT_NEAR(hit.normal.y, c.normal.y, 1e-3f);
        EXPECT_NEAR(hit.fraction, c.fraction, 0.002f);
    }
}

// An enemy looks for the hero with a test on the hero's layer: objects that change layers or
// gain colliders between two tests are seen at the next one, with no step in between.
TEST_F(Queries, ASegmentTestOnAFewLayersSeesLayerChangesAndNewCollidersAtOnce) {
    load(R"({"name": "Hero", "layer": "Player", "position": [2, 5], "components": [
            {"type": "BoxCollider", "size": [1, 1]}]},
        {"name": "Crate", "layer": "Enemies", "position": [4, 0], "components": [
            {"type": "BoxCollider", "size": [1, 1]}]})");
    // Returns the name of the object hit, or an empty string for none. It looks along y 0 from x 0
    // to 10 on the Player layer only, and runs no step, so each call shows the state left by the
    // line before it.
    auto seen = [&]() -> std::string {
        const RaycastHit hit = Physics::linecast(*world, {0, 0}, {10, 0}, mask({"Player"}));
        return hit ? hit.collider->gameObject().name() : "";
    };
    const int player = world->data().layers().index("Player");
    EXPECT_EQ(seen(), "") << "the hero is above the line";
    GameObject& crate = object("Crate");
    crate.setLayer(player);
    EXPECT_EQ(seen(), "Crate");
    crate.setLayer(world->data().layers().index("Enemies"));
    EXPECT_EQ(seen(), "");
    // The object gets its layer and place before it has a collider. The collider added afterwards
    // must take both from the object at once.
    GameObject& late = world->createObject("Late");
    late.setLayer(player);
    late.transform().setLocalPosition({3, 0, 0});
    EXPECT_EQ(seen(), "") << "no collider yet";
    late.addComponent<BoxCollider>();
    EXPECT_EQ(seen(), "Late");
    world->destroy(late);
    // Destruction waits for the end of the frame, so this change, unlike the others here, needs a
    // step before the query can show it.
    steps(1);
    EXPECT_EQ(seen(), "");
}

// A collider without a body goes where its object goes, whichever ancestor code moves, turns or
// scales, however deep it sits.
TEST_F(Queries, ABodilessColliderFollowsAnyAncestorMovedTurnedOrScaled) {
    struct Case {
        const char* what;
        int depth; // ancestors above the collider's object
        Vec3 position;
        float rotation;
        Vec3 scale;
        Vec2 expected; // where the collider's centre ends up
    };
    // Before the change the collider's centre is at x = depth. Turning the top by 90 degrees takes
    // (2, 0) to (0, 2), counter-clockwise. Scaling it by 3 takes the collider at 3 to 9, since
    // each link's offset is stretched.
    const Case cases[] = {
        {"own object moved", 0, {5, 1, 0}, 0, {1, 1, 1}, {5, 1}},
        {"parent moved", 1, {5, 1, 0}, 0, {1, 1, 1}, {6, 1}},
        {"grandparent turned", 2, {0, 0, 0}, 90, {1, 1, 1}, {0, 2}},
        {"great-grandparent scaled", 3, {0, 0, 0}, 0, {3, 1, 1}, {9, 0}},
        {"great-great-grandparent moved", 4, {0, 4, 0}, 0, {1, 1, 1}, {4, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Below the top, each object one unit right of its parent; the collider's is the
        // deepest.
        const std::string box = R"({"type": "BoxCollider", "size": [0.5, 0.5]})";
        std::string objects = R"({"name": "Box", "position": [1, 0], "components": [)" + box + "]}";
        // The chain of objects is built from the inside out, each round wrapping what exists in
        // one more parent. For depth 3 the box gets two links and then the top; for depth 1 the
        // loop does not run. At depth 0 the box text made above is dropped and the collider sits
        // on the top object itself.
        for (int level = c.depth - 1; level >= 1; --level) {
            objects = R"({"name": "Link", "position": [1, 0], "children": [)" + objects + "]}";
        }
        objects = c.depth == 0 ? R"({"name": "Top", "components": [)" + box + "]}"
                               : R"({"name": "Top", "children": [)" + objects + "]}";
        load(objects);
        const Vec2 before = c.depth == 0 ? Vec2{0, 0} : Vec2{static_cast<float>(c.depth), 0};
        steps(2);
        // Shows that the collider was where it should be before the move. Without this, the check
        // for an empty old place could pass for a collider that was never there.
        ASSERT_NE(physics().overlapPoint(before), nullptr);
        Transform& top = object("Top").transform();
        top.setLocalPosition(c.position);
        top.setLocalRotation(c.rotation);
        top.setLocalScale(c.scale);
        steps(1);
        EXPECT_NE(physics().overlapPoint(c.expected), nullptr);
        if (!(before == c.expected)) {
            // The old place must be empty too: a copy of the shape left behind would still answer
            // here. Even the widened box of the scaled case, 1.5 units across at x 9, is far from
            // its old centre at 3.
            EXPECT_EQ(physics().overlapPoint(before), nullptr);
        }
    }
}

TEST_F(Queries, CircleGroundTestFindsGroundUnderTheFeetOnlyOnTheGroundLayers) {
    // The hero's box is 2 high, so the child at y -1 sits on its bottom edge and moves with the
    // body. The box starts half a unit above the floor and needs the first steps to land.
    load(R"({"name": "Ground", "layer": "Ground", "components": [
            {"type": "ChainCollider", "points": [[10, 0], [5, 0], [0, 0], [-5, 0], [-10, 0]]}]},
        {"name": "Hero", "layer": "Player", "position": [0, 1.5], "components": [
            {"type": "RigidBody", "fixedRotation": true, "mass": 2},
            {"type": "BoxCollider", "size": [0.8, 2]}],
         "children": [{"name": "GroundCheck", "position": [0, -1]}]})");
    GameObject& feet = object("GroundCheck");
    auto grounded = [&](LayerMask m) {
        return Physics::overlapCircle(*world, feet.transform().position().xy(), 0.45f, m) !=
               nullptr;
    };
    const LayerMask ground = mask({"Ground"});
    steps(30);
    EXPECT_TRUE(grounded(ground));
    // The chain's five points make four edges, yet the query returns the one collider component
    // that owns them.
    EXPECT_EQ(Physics::overlapCircle(*world, feet.transform().position().xy(), 0.45f, ground),
              &component<ChainCollider>("Ground"));
    EXPECT_FALSE(grounded(mask({"Enemies"})));
    EXPECT_TRUE(grounded(mask({"Player"}))) << "the hero's own box reaches its feet";

    component<RigidBody>("Hero").addImpulse({0, 12}); // 6 units per second up
    int airborne = 0;
    bool landed = false;
    for (int i = 0; i < 120 && !landed; ++i) {
        steps(1);
        if (grounded(ground)) {
            // Just after the jump the feet are still within 0.45 of the floor: at 6 units a second
            // a step lifts them only about 0.12. Contact therefore counts as landing only once at
            // least one step in the air has been seen.
            landed = airborne > 0;
        } else {
            ++airborne;
        }
    }
    // More than 20 steps is over 0.4 seconds off the ground; the loop gives up after 120 steps, or
    // 2.4 seconds.
    EXPECT_GT(airborne, 20);
    EXPECT_TRUE(landed);
}

// A test on a few layers reads their colliders apart from the tree: it must still return the
// earliest-created collider among all the overlapping ones, wherever they have moved to.
TEST_F(Queries, CircleAndPointTestsReturnTheEarliestCreatedOverlappingColliderOnTheMask) {
    // The order of the objects matters, because it is the order of creation: Crate, Moved, Floor,
    // Ball, Sensor. The expected names below depend on it.
    load(R"({"name": "Crate", "layer": "Enemies", "position": [6, 0.5], "components": [
            {"type": "BoxCollider", "size": [1, 1]}]},
        {"name": "Moved", "layer": "Ground", "position": [20, 5], "components": [
            {"type": "BoxCollider", "size": [1, 1]}]},
        {"name": "Floor", "layer": "Ground", "components": [
            {"type": "ChainCollider", "points": [[10, 0], [5, 0], [0, 0], [-5, 0], [-10, 0]]}]},
        {"name": "Ball", "layer": "Player", "position": [3, 3], "components": [
            {"type": "RigidBody"}, {"type": "CircleCollider", "radius": 0.5}]},
        {"name": "Sensor", "layer": "Player", "position": [-3, 0], "components": [
            {"type": "BoxCollider", "size": [1, 1], "isTrigger": true}]})");
    // This is done after loading, so the collider has to be found at its new place while keeping
    // its rank in the order of creation.
    object("Moved").transform().setLocalPosition({0, 5, 0});
    steps(60); // the ball falls onto the floor
    struct Case {
        const char* what;
        Vec2 centre;
        float radius;
        LayerMask mask;
        const char* expected; // null: nothing
    };
    const LayerMask ground = mask({"Ground", "Player"});
    // Where shapes overlap, the earlier one wins and not the nearer one. A circle of radius 5 at
    // (0, 0.3) reaches up to 5.3, so it touches Moved, whose underside is at 4.5, as well as the
    // floor close by, and Moved was created first. In the same way the floor comes before the ball
    // and the sensor. A radius of 0 makes a point test, which a chain never answers, even for a
    // point exactly on its edge.
    const Case cases[] = {
        {"a chain edge", {8, 0.3f}, 0.45f, ground, "Floor"},
        {"a layer outside the mask", {6, 0.3f}, 0.45f, ground, "Floor"},
        {"the same on every layer", {6, 0.3f}, 0.45f, allLayers, "Crate"},
        {"a moved shape where it went", {0, 4.7f}, 0.45f, ground, "Moved"},
        {"a moved shape where it was", {20, 5}, 0.45f, ground, nullptr},
        {"a moved shape before the edge", {0, 0.3f}, 5, ground, "Moved"},
        {"a dynamic body where it fell", {3, 0.8f}, 0.2f, mask({"Player"}), "Ball"},
        {"a dynamic body behind the edge", {3, 0.3f}, 0.45f, ground, "Floor"},
        {"a dynamic body where it was", {3, 3}, 0.45f, ground, nullptr},
        {"a sensor", {-3, 0.3f}, 0.2f, mask({"Player"}), "Sensor"},
        {"a sensor behind the edge", {-3, 0.3f}, 0.45f, ground, "Floor"},
        {"a point in the sensor", {-3, 0}, 0, ground, "Sensor"},
        {"a point on the edge", {-8, 0}, 0, ground, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Collider* found = physics().overlapCircle(c.centre, c.radius, c.mask);
        const auto all = physics().overlapCircleAll(c.centre, c.radius, c.mask);
        // The single answer has to be the first entry of the full list, so the two queries cannot
        // drift apart in their order.
        EXPECT_EQ(found, all.empty() ? nullptr : all.front());
        EXPECT_EQ(found ? found->gameObject().name() : "none", c.expected ? c.expected : "none");
    }
}

TEST_F(Queries, MirroringAnObjectRebuildsItsShapesOnTheOtherSide) {
    struct Case {
        const char* shape;
        std::string collider;
        bool onBody;
    };
    const std::string box = R"({"type": "BoxCollider", "size": [1, 1], "offset": [2, 0]})";
    const std::string circle = R"({"type": "CircleCollider", "radius": 0.5, "offset": [2, 0]})";
    const std::string polygon =
        R"({"type": "PolygonCollider", "points": [[1.5, -0.5], [2.5, -0.5], [2, 0.5]]})";
    // A floor from x 3 to 1 (segment tests see chains from both sides; solidity is below).
    const std::string chain = R"({"type": "ChainCollider", "points": [[3, 0], [2, 0], [1, 0]]})";
    const Case cases[] = {{"box", box, false},         {"box", box, true},
                          {"circle", circle, false},   {"circle", circle, true},
                          {"polygon", polygon, false}, {"polygon", polygon, true},
                          {"chain", chain, false},     {"chain", chain, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.shape) + (c.onBody ? " on a body" : " without a body"));
        // Without gravity or turning, the body stays at the origin, and the same x positions serve
        // with and without a body.
        const std::string body =
            c.onBody ? R"({"type": "RigidBody", "gravityScale": 0, "fixedRotation": true}, )" : "";
        load(R"({"name": "Thing", "components": [)" + body + c.collider + "]}");
        // Looks straight down at the given x. The segment ends slightly below 0 because the chain
        // lies exactly on y 0 and has to be crossed.
        auto hitsAt = [&](float x) {
            return static_cast<bool>(physics().linecast({x, 2}, {x, -0.01f}));
        };
        steps(1);
        EXPECT_TRUE(hitsAt(2));
        EXPECT_FALSE(hitsAt(-2));
        object("Thing").transform().setLocalScale({-1, 1, 1});
        steps(1);
        EXPECT_FALSE(hitsAt(2));
        EXPECT_TRUE(hitsAt(-2));
        // The scale is set outright, not multiplied onto the mirrored one, so the shapes are back
        // on the right side. The box, circle and polygon now span x 3 to 5 and the chain 2 to 6.
        // At 1.5 there must be nothing, although the chain did reach that far at scale 1.
        object("Thing").transform().setLocalScale({2, 2, 1});
        steps(1);
        EXPECT_TRUE(hitsAt(4)) << "scale 2 doubles the offset";
        EXPECT_FALSE(hitsAt(1.5f));
    }
}

TEST_F(Queries, AMirroredChainIsSolidOnTheMirroredSide) {
    struct Case {
        const char* scale;
        float ballX;
        bool rests;
    };
    // The floor runs right to left, solid upwards. Mirrored left to right it stays a floor;
    // mirrored upside down it becomes a ceiling, and a ball from above falls through.
    const Case cases[] = {{"[1, 1]", 2, true}, {"[-1, 1]", -2, true}, {"[1, -1]", 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        load(std::string(R"({"name": "Floor", "scale": )") + c.scale + R"(, "components": [
                {"type": "ChainCollider", "points": [[4, 0], [3, 0], [2, 0], [1, 0]]}]},
            {"name": "Ball", "position": [)" +
             std::to_string(c.ballX) + R"(, 2], "components": [
                {"type": "RigidBody"}, {"type": "CircleCollider", "radius": 0.5}]})");
        // 1.2 seconds are enough for the ball to fall from 2 and come to rest at its radius of
        // 0.5, or to drop below -2 when nothing holds it.
        steps(60);
        const float y = object("Ball").transform().position().y;
        if (c.rests) {
            EXPECT_NEAR(y, 0.5f, 0.02f);
        } else {
            EXPECT_LT(y, -2.0f);
        }
    }
}

TEST_F(Queries, PolygonsMayBeConcaveAndPointTestsSeeTheirOutline) {
    // An L: the notch at the top right is empty.
    load(R"({"name": "L", "components": [{"type": "PolygonCollider", "points":
        [[0, 0], [3, 0], [3, 1], [1, 1], [1, 3], [0, 3]]}]})");
    struct Case {
        Vec2 point;
        bool inside;
    };
    // The first three points lie in the upright arm, the lower arm and the corner they share. (2,
    // 2) is in the middle of the notch and would count as inside if the outline were filled out to
    // a convex shape; the last two lie 0.1 outside an edge.
    const Case cases[] = {{{0.5f, 2.5f}, true},  {{2.5f, 0.5f}, true},  {{0.5f, 0.5f}, true},
                          {{2.0f, 2.0f}, false}, {{2.9f, 1.1f}, false}, {{-0.1f, 1}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.point.x) + ", " + std::to_string(c.point.y));
        EXPECT_EQ(Physics::overlapPoint(*world, c.point) != nullptr, c.inside);
    }
}

TEST_F(Queries, CircleOverlapListsEachColliderOnceAndTapsReachTheObjectsUnderThePoint) {
    load(R"({"name": "Floor", "components": [
            {"type": "ChainCollider", "points": [[2, 0], [1, 0], [0, 0], [-1, 0], [-2, 0]]}]},
        {"name": "Crate", "position": [0, 0.5], "components": [
            {"type": "BoxCollider", "size": [1, 1]}, {"type": "ContactRecorder"}]},
        {"name": "Sign", "position": [0.3, 0.5], "components": [
            {"type": "CircleCollider", "radius": 0.5, "isTrigger": true},
            {"type": "ContactRecorder"}]},
        {"name": "Far", "position": [9, 0], "components": [{"type": "BoxCollider"}]})");
    // A radius of 1.2 reaches past x 1 and -1 and so touches all four edges of the floor, which
    // must still give one entry. The list follows the order of creation. Far is out of reach.
    const auto near = physics().overlapCircleAll({0, 0}, 1.2f);
    ASSERT_EQ(near.size(), 3u) << "the floor's edges make one collider";
    EXPECT_EQ(near[0]->gameObject().name(), "Floor");
    EXPECT_EQ(near[1]->gameObject().name(), "Crate");
    EXPECT_EQ(near[2]->gameObject().name(), "Sign");
    // The point is inside the crate and 0.22 from the sign's centre, within its radius of 0.5. A
    // trigger is tapped like a solid collider, and the return value counts both.
    EXPECT_EQ(physics().tap({0.1f, 0.6f}), 2);
    // Sorting keeps the test from depending on which object is told first. No step has run, so the
    // journal holds taps only, and taking it empties it for the check at the end.
    EXPECT_EQ(sorted(takeJournal()), (std::vector<std::string>{"Crate tapped", "Sign tapped"}));
    EXPECT_EQ(physics().tap({5, 5}), 0);
    // The point lies just under the floor line and the crate's bottom edge, and about 0.67 from
    // the sign's centre, so only the chain is close and nothing is tapped.
    EXPECT_EQ(physics().tap({0, -0.1f}), 0) << "a chain holds no area";
    EXPECT_TRUE(journal().empty());
}

} // namespace
} // namespace bb::test
