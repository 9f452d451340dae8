/*
 * Builds small scenes from JSON text, advances them frame by frame and compares where bodies and
 * bodiless colliders end up with worked-out numbers. Tests go through the fixture's load(), which
 * replaces the world, so references taken from an earlier scene must not be used after it. steps()
 * then runs frames of one physics step, here 0.02 seconds. Control passes from scene code or the
 * Driver component to the body, and results are read back from the body, the object's transform or
 * a linecast.
 */
#include "PhysicsTestWorld.h"

#include <algorithm>

namespace bb::test {
namespace {

/// Holds its rigid body at a horizontal speed every physics step, as walking code does.
class Driver : public Component {
  public:
    float speed = 0;
    void fixedUpdate() override {
        // The body is looked up on every step, so a Driver on an object without one simply does
        // nothing. Only x is overwritten: the current y velocity is passed back in, which lets
        // gravity and landing act as usual.
        if (auto* body = gameObject().getComponent<RigidBody>()) {
            body->setVelocity({speed, body->velocity().y});
        }
    }
    static void describe(TypeBuilder<Driver>& t) { t.field("speed", &Driver::speed); }
};

class Motion : public PhysicsTest {
  protected:
    // The base SetUp runs first to register the physics components and clear the journal. The
    // registry is global to the process while SetUp runs before each test, so the static
    // initializer makes sure Driver is added just once.
    void SetUp() override {
        PhysicsTest::SetUp();
        static const bool once = [] {
            Registry::global().add<Driver>("Driver");
            return true;
        }();
        (void)once;
    }
};

// Gives the JSON of a single object without the enclosing list, ready to be joined to others for
// load(). A length of 2 gives the points [2, 0], [1, 0], [0, 0]: one more point than there are
// edges.
std::string chainFloor(int length) {
    // Right to left: the solid side of a chain is to the right of its direction.
    std::string points;
    for (int x = length; x >= 0; --x) {
        if (!points.empty()) {
            points += ", ";
        }
        points.append("[").append(std::to_string(x)).append(", 0]");
    }
    return R"({"name": "Floor", "components": [{"type": "ChainCollider", "points": [)" + points +
           "]}]}";
}

// Gives one object per tile, separated by commas. The ".5" is glued on as text after the whole
// number, so tile 0 is centred at 0.5 and tile 3 at 3.5; with centres at y -0.5 and height 1 the
// tops line up at y 0, level with the chain floor. Length must be at least 1, because the caller
// appends a comma and another object.
std::string tileFloor(int length) {
    std::string tiles;
    for (int x = 0; x < length; ++x) {
        if (!tiles.empty()) {
            tiles += ", ";
        }
        tiles.append(R"({"name": "Tile", "position": [)")
            .append(std::to_string(x))
            .append(R"(.5, -0.5], "components": [{"type": "BoxCollider", "size": [1, 1]}]})");
    }
    return tiles;
}

TEST_F(Motion, ABoxDrivenAcrossChainTerrainKeepsItsSpeedWhereBoxTilesSnagIt) {
    struct Case {
        const char* floor;
        std::string objects;
        bool snags;
    };
    const Case cases[] = {{"chain of 1-unit edges", chainFloor(80), false},
                          {"1-unit box tiles", tileFloor(80), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.floor);
        // Where a box catches depends on where it lands between two seams: try ten places.
        int snagged = 0;
        // Landing places run from x 2.0 to 2.9, and each gets a fresh world, so an earlier run
        // cannot disturb a later one. At 8 units a second a step covers 0.16 units; 40 + 260 steps
        // make 48, which ends near x 51 at the latest, well inside the 80-unit floor.
        for (int place = 0; place < 10; ++place) {
            load(c.objects + R"(, {"name": "Runner", "position": [)" +
                 std::to_string(2 + 0.1f * place) + R"(, 1], "components": [
                {"type": "RigidBody", "fixedRotation": true},
                {"type": "BoxCollider", "size": [1, 1]},
                {"type": "Driver", "speed": 8}]})");
            auto& runner = component<RigidBody>("Runner");
            steps(40); // land and settle
            float slowest = 1e9f;
            for (int i = 0; i < 260; ++i) { // about 40 units: forty seams
                const float before = runner.position().x;
                steps(1);
                // Speed comes from the distance really covered, since the Driver sets the velocity
                // anew each step. The limit of 7.5 means 0.15 units in a step instead of the full
                // 0.16.
                slowest = std::min(slowest, (runner.position().x - before) / Time::fixedDeltaTime);
            }
            // Friction with the floor costs a little between the steps that set the speed.
            snagged += slowest < 7.5f ? 1 : 0;
            if (!c.snags) {
                EXPECT_GT(slowest, 7.5f) << "landed at place " << place;
                // Half the box's height is 0.5; the remaining 0.015 is the small gap at which it
                // rests above the chain. A runner that hopped or sank would leave the 0.01
                // tolerance.
                EXPECT_NEAR(object("Runner").transform().position().y, 0.515f, 0.01f);
            }
        }
        if (c.snags) {
            EXPECT_GT(snagged, 0) << "box tiles should catch the runner somewhere";
        }
    }
}

// A force changes speed by force * step / mass, an impulse by impulse / mass. With a push of 10 on
// mass 5 that is 10 * 0.02 / 5 = 0.04 against 10 / 5 = 2.
TEST_F(Motion, ContinuousForceActsOverOneStepAndImpulseAtOnce) {
    struct Case {
        ForceMode mode;
        float mass;
        float expectedSpeed;
    };
    const Vec2 push{10, 0};
    const Case cases[] = {
        {ForceMode::Force, 1, 10 * 0.02f / 1}, {ForceMode::Force, 2, 10 * 0.02f / 2},
        {ForceMode::Force, 5, 10 * 0.02f / 5}, {ForceMode::Impulse, 1, 10.0f / 1},
        {ForceMode::Impulse, 2, 10.0f / 2},    {ForceMode::Impulse, 5, 10.0f / 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode == ForceMode::Force ? "force" : "impulse") + ", mass " +
                     std::to_string(c.mass));
        // Gravity is off and nothing else is in the scene, so the push alone changes the velocity.
        // The box has an area of 1 in every case, which lets the mass check below show that the
        // mass field decides and not the size.
        load(R"({"name": "Body", "components": [
            {"type": "RigidBody", "gravityScale": 0, "mass": )" +
             std::to_string(c.mass) + R"(}, {"type": "BoxCollider", "size": [2, 0.5]}]})");
        auto& body = component<RigidBody>("Body");
        if (c.mode == ForceMode::Force) {
            body.addForce(push);
        } else {
            body.addImpulse(push);
        }
        steps(1);
        EXPECT_NEAR(body.velocity().x, c.expectedSpeed, 1e-4f);
        // No push is given before this second step, so a force that stayed on the body would
        // double the speed here.
        steps(1);
        EXPECT_NEAR(body.velocity().x, c.expectedSpeed, 1e-4f) << "a force lasts one step only";
        EXPECT_FLOAT_EQ(body.mass(), c.mass);
    }
}

TEST_F(Motion, SmallFastBodiesDoNotPassThroughChainTerrain) {
    struct Case {
        const char* what;
        std::string shape;
        float speed;
        float restingY;
    };
    // At 30 units a second the pebble moves 0.6 per step, three times its 0.2 diameter; the
    // splinter moves 0.8 per step and is 0.1 high. Checking for contact only at the end of a step
    // could miss the floor. The resting height is the radius or half the height.
    const Case cases[] = {
        {"pebble", R"({"type": "CircleCollider", "radius": 0.1})", 30, 0.1f},
        {"splinter", R"({"type": "BoxCollider", "size": [0.6, 0.1]})", 40, 0.05f},
        {"slow pebble", R"({"type": "CircleCollider", "radius": 0.1})", 1, 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The chain's points lie at whole numbers from 4 to 0, so at x 2 the shard comes down
        // exactly on the joint between two edges.
        load(chainFloor(4) + R"(, {"name": "Shard", "position": [2, 3], "components": [
            {"type": "RigidBody", "fixedRotation": true}, )" +
             c.shape + "]}");
        component<RigidBody>("Shard").setVelocity({0, -c.speed});
        steps(60);
        EXPECT_NEAR(object("Shard").transform().position().y, c.restingY, 0.03f);
    }
}

TEST_F(Motion, StepsWriteThePoseBackAndKeepTheLastTwoForDrawing) {
    load(R"({"name": "Ball", "position": [1, 10], "components": [
        {"type": "RigidBody"}, {"type": "CircleCollider", "radius": 0.5}]})");
    auto& ball = component<RigidBody>("Ball");
    steps(10);
    // Factor 0 gives the pose before the latest step and factor 1 the pose after it; values
    // between them blend the two, so 0.5 must be the midpoint.
    const Vec2 before = ball.interpolatedPosition(0);
    const Vec2 now = ball.position();
    EXPECT_LT(now.y, before.y);
    EXPECT_EQ(object("Ball").transform().position().xy(), now);
    const Vec2 half = ball.interpolatedPosition(0.5f);
    EXPECT_NEAR(half.y, (before.y + now.y) / 2, 1e-5f);
    EXPECT_EQ(ball.interpolatedPosition(1), now);

    // Code moving the object moves the body; drawing does not smear across the jump.
    object("Ball").transform().setLocalPosition({-5, 3, 0});
    steps(1);
    // The older pose is moved along with the jump. If it were kept, factor 0 would still give x 1
    // and the ball would be drawn sliding across the scene. The newer pose has already fallen for
    // one step, hence a y just below 3.
    EXPECT_EQ(ball.interpolatedPosition(0), (Vec2{-5, 3}));
    EXPECT_NEAR(ball.position().x, -5, 1e-5f);
    EXPECT_LT(ball.position().y, 3);
    EXPECT_GT(ball.position().y, 2.9f);
}

TEST_F(Motion, KinematicPlatformMovedByCodeCarriesWhatStandsOnItAndDropsWhenReleased) {
    // Half heights of 0.25 and 0.5 put a resting crate at 0.75, so starting at 0.76 leaves a gap
    // of 0.01 that closes during the first ten steps.
    load(R"({"name": "Platform", "position": [0, 0], "components": [
            {"type": "RigidBody", "bodyType": "kinematic"}, {"type": "BoxCollider", "size": [6, 0.5]}]},
        {"name": "Crate", "position": [0, 0.76], "components": [
            {"type": "RigidBody", "fixedRotation": true}, {"type": "BoxCollider", "size": [1, 1]}]})");
    steps(10);
    auto& platform = object("Platform");
    const float crateStart = object("Crate").transform().position().x;
    // 50 steps of 0.04 make the 2.0 units checked below, in one second of simulated time.
    for (int i = 0; i < 50; ++i) {
        setLocalX(platform, platform.transform().localPosition().x + 0.04f); // 2 units a second
        steps(1);
    }
    EXPECT_NEAR(platform.transform().position().x, 2.0f, 1e-3f);
    EXPECT_NEAR(platform.transform().position().y, 0.0f, 1e-6f) << "kinematic: no gravity";
    // Friction brings the crate up to the platform's speed; a platform that jumped instead of
    // moving would leave it behind.
    EXPECT_GT(object("Crate").transform().position().x - crateStart, 1.2f);
    EXPECT_NEAR(component<RigidBody>("Crate").velocity().x, 2.0f, 0.1f);

    // Once dynamic, the same body falls under gravity, with no need to load the scene again.
    component<RigidBody>("Platform").setKinematic(false);
    steps(10);
    EXPECT_LT(platform.transform().position().y, -0.1f);
}

TEST_F(Motion, DestroyingTheRigidBodyLeavesTheCollidersStaticWhereCodePutsThem) {
    load(R"({"name": "Rock", "position": [0, 5], "layer": "Enemies", "components": [
        {"type": "RigidBody"}, {"type": "BoxCollider", "size": [1, 1]}]})");
    steps(10);
    GameObject& rock = object("Rock");
    world->destroy(component<RigidBody>("Rock"));
    steps(1); // the destruction happens at the end of the frame
    // Read only after the frame that removed the body, because the rock may still fall during it.
    // From here on the height must not change.
    const float fallen = rock.transform().position().y;
    EXPECT_LT(fallen, 5);
    EXPECT_EQ(rock.getComponent<RigidBody>(), nullptr);
    ASSERT_NE(rock.getComponent<BoxCollider>(), nullptr);
    EXPECT_EQ(rock.getComponent<BoxCollider>()->attachedRigidBody(), nullptr);
    steps(20);
    EXPECT_FLOAT_EQ(rock.transform().position().y, fallen) << "no body, no gravity";
    EXPECT_TRUE(physics().linecast({-3, fallen}, {3, fallen}));

    // With the body gone, the transform alone decides where the collider is. Moved to x 10 with a
    // half width of 0.5, its near face is at 9.5, and the old place must be empty.
    rock.transform().setLocalPosition({10, 0, 0});
    steps(1);
    EXPECT_FALSE(physics().linecast({-3, fallen}, {3, fallen}));
    const RaycastHit hit = physics().linecast({7, 0}, {13, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit.collider->gameObject(), &rock);
    EXPECT_NEAR(hit.point.x, 9.5f, 0.02f);
}

// Code moves an enemy's shapes a little every step, at a crawl and faster than the broad phase's
// margin per step, turning back once, and then makes it leap. Tests and bodies must meet the
// shapes where they are put, not where they were.
TEST_F(Motion, ABodilessShapeMovedEveryStepIsWhereCodePutItAndPushesABodyInItsWay) {
    for (float pace : {0.02f, 0.12f, 0.2f}) {
        SCOPED_TRACE(pace);
        // The walker's underside is at 0.1, clear of the floor's top at 0, so the floor plays no
        // part in its movement.
        load(R"({"name": "Floor", "position": [0, -0.5], "components": [
                {"type": "BoxCollider", "size": [60, 1]}]},
            {"name": "Walker", "layer": "Enemies", "position": [-4, 0.6], "components": [
                {"type": "BoxCollider", "size": [1, 1]}]},
            {"name": "Ball", "position": [3, 0.3], "components": [
                {"type": "RigidBody"}, {"type": "CircleCollider", "radius": 0.3}]})");
        steps(120); // the ball settles, and sleeps
        GameObject& walker = object("Walker");
        const float ballStart = object("Ball").transform().position().x;
        float x = -4;
        // x is kept apart from the transform as the expected position. An ASSERT that fails in
        // here leaves only the lambda, not the test, so later walks would still run.
        auto walk = [&](float step, int count) {
            for (int i = 0; i < count; ++i) {
                x += step;
                setLocalX(walker, x);
                steps(1);
                // The segment runs at y 0.9, above the resting ball's top at 0.6 and below the
                // walker's top at 1.1. It must therefore meet the walker's left face, at x - 0.5.
                const RaycastHit hit = physics().linecast({x - 2, 0.9f}, {x + 0.2f, 0.9f});
                ASSERT_TRUE(hit) << "at " << x;
                ASSERT_EQ(&hit.collider->gameObject(), &walker);
                ASSERT_NEAR(hit.point.x, x - 0.5f, 0.02f);
            }
        };
        // The walker goes from -4 to about 2, back to -1, then on to 4. Its right face ends at
        // 4.5, so a ball of radius 0.3 that began at 3 has to be pushed to about 4.8. The leaps
        // afterwards cover 3 and 5 units in a single step each.
        const int out = static_cast<int>(6 / pace);
        walk(pace, out);
        walk(-pace, out / 2);
        walk(pace, out / 2 + static_cast<int>(2 / pace));
        EXPECT_GT(object("Ball").transform().position().x, ballStart + 1);
        walk(-3, 1);
        walk(5, 1);
    }
}

} // namespace
} // namespace bb::test
