/*
 * Checks which objects are told that colliders touch, enter or leave each other, and in which
 * step. Each test loads a small scene from JSON, moves things by physics or by code, advances the
 * world in steps and compares the journal with the lines it expects. A line begins with the object
 * whose ContactRecorder was told, so a pair with a recorder at both ends gives two lines. Taking
 * the journal also empties it, which ties the lines to the steps since it was last taken. Where
 * the order of lines is not being tested they are sorted first.
 */
#include "PhysicsTestWorld.h"

#include <algorithm>
#include <functional>

namespace bb::test {
namespace {

class ContactReports : public PhysicsTest {};

TEST_F(ContactReports, AFallingBodyEntersAndLeavesATriggerAndHitsTheFloorOnceReportedToBoth) {
    // The area is concave, so it is made of several pieces the ball crosses one by one.
    load(R"({"name": "Zone", "position": [0, 4], "components": [
            {"type": "PolygonCollider", "isTrigger": true,
             "points": [[-2, -0.5], [2, -0.5], [2, 0.5], [0, 0.2], [-2, 0.5]]},
            {"type": "ContactRecorder"}]},
        {"name": "Floor", "components": [
            {"type": "ChainCollider", "points": [[3, 0], [2, 0], [1, 0], [0, 0], [-1, 0], [-2, 0]]},
            {"type": "ContactRecorder"}]},
        {"name": "Ball", "position": [0, 7], "components": [
            {"type": "RigidBody"}, {"type": "CircleCollider", "radius": 0.5},
            {"type": "ContactRecorder"}]})");
    std::vector<std::string> all;
    float leftAt = 0;
    // Taken step by step so that the height is read in the very step that reports the leaving, not
    // at the end of the fall.
    for (int i = 0; i < 150; ++i) {
        steps(1);
        for (auto& line : takeJournal()) {
            if (line == "Ball leave Zone") {
                leftAt = object("Ball").transform().position().y;
            }
            all.push_back(line);
        }
    }
    // Out only once clear of the last piece: the area's bottom is at 3.5, the radius 0.5.
    EXPECT_LT(leftAt, 3.0f);
    // The ball is seen only after whole steps, so it is already somewhat below 3.0 when the report
    // comes. The lower limit leaves room for that but would catch a report that came much later.
    EXPECT_GT(leftAt, 2.6f);
    // The ball rests across the joint at x = 0, touching two edges: still one collision.
    EXPECT_EQ(all,
              (std::vector<std::string>{"Zone enter Ball", "Ball enter Zone", "Zone leave Ball",
                                        "Ball leave Zone", "Floor hit Ball", "Ball hit Floor"}));
    EXPECT_NEAR(object("Ball").transform().position().y, 0.5f, 0.03f);
    // Makes sure the area really was split; with a single piece the test would say nothing about
    // crossing from one to the next.
    EXPECT_GT(component<PolygonCollider>("Zone").fixtures().size(), 1u);
}

TEST_F(ContactReports, LeavingIsReportedWhenAColliderOrItsObjectGoesAwayAndEnteringWhenItReturns) {
    using Action = std::function<void(World&, GameObject & ball, GameObject & zone)>;
    // One way of ending an overlap and, if there is one, of bringing it back. Both actions get the
    // current world and objects, since the scene is loaded afresh for each case.
    struct Case {
        const char* how;
        Action remove;
        // An object that is deactivated or destroyed does not hear of the leaving itself; only the
        // one left behind does. When just the collider goes, its object is still there and both
        // are told.
        std::vector<std::string> leaves;
        Action restore; // empty when nothing comes back
    };
    auto collider = [](GameObject& ball) -> Component& {
        return *ball.getComponent<CircleCollider>();
    };
    const std::vector<std::string> both{"Ball leave Zone", "Zone leave Ball"};
    const std::vector<std::string> entered{"Ball enter Zone", "Zone enter Ball"};
    const Case cases[] = {
        {"collider destroyed",
         [&](World& w, GameObject& b, GameObject&) { w.destroy(collider(b)); }, both, nullptr},
        {"collider disabled",
         [&](World&, GameObject& b, GameObject&) { collider(b).setEnabled(false); }, both,
         [&](World&, GameObject& b, GameObject&) { collider(b).setEnabled(true); }},
        {"object deactivated",
         [](World&, GameObject& b, GameObject&) { b.setActive(false); },
         {"Zone leave Ball"},
         [](World&, GameObject& b, GameObject&) { b.setActive(true); }},
        {"rigid body's object destroyed",
         [](World& w, GameObject& b, GameObject&) { w.destroy(b); },
         {"Zone leave Ball"},
         nullptr},
        {"trigger's object destroyed",
         [](World& w, GameObject&, GameObject& z) { w.destroy(z); },
         {"Ball leave Zone"},
         nullptr},
        // The area comes back around a sleeping body, which must wake to notice it.
        {"trigger's object deactivated",
         [](World&, GameObject&, GameObject& z) { z.setActive(false); },
         {"Ball leave Zone"},
         [](World&, GameObject&, GameObject& z) { z.setActive(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        load(R"({"name": "Zone", "components": [
                {"type": "BoxCollider", "size": [4, 4], "isTrigger": true},
                {"type": "ContactRecorder"}]},
            {"name": "Ball", "components": [
                {"type": "RigidBody", "gravityScale": 0}, {"type": "CircleCollider", "radius": 0.5},
                {"type": "ContactRecorder"}]})");
        GameObject& ball = object("Ball");
        GameObject& zone = object("Zone");
        steps(60); // long enough for the ball to fall asleep
        // A precondition, not a result: if the ball were still awake, the cases would not show
        // that a sleeping body notices the change.
        EXPECT_FALSE(component<RigidBody>("Ball").isAwake());
        EXPECT_EQ(sorted(takeJournal()), entered);
        c.remove(*world, ball, zone);
        steps(1);
        EXPECT_EQ(sorted(takeJournal()), c.leaves);
        // More steps after the leaving must stay silent, so a pair that has ended is not reported
        // a second time.
        steps(5);
        EXPECT_TRUE(journal().empty());
        // An empty std::function converts to false, so the cases given nullptr end here.
        if (c.restore) {
            c.restore(*world, ball, zone);
            steps(2);
            EXPECT_EQ(sorted(takeJournal()), entered);
        }
    }
}

TEST_F(ContactReports, TurningAroundInsideAnAreaRebuildsTheShapesWithoutReportingAnything) {
    load(R"({"name": "Zone", "components": [
            {"type": "BoxCollider", "size": [6, 6], "isTrigger": true}]},
        {"name": "Hero", "position": [-1, 0], "components": [
            {"type": "RigidBody", "gravityScale": 0},
            {"type": "BoxCollider", "size": [1, 2], "offset": [0.3, 0]}, {"type": "ContactRecorder"}]},
        {"name": "Snake", "position": [1, 0], "components": [
            {"type": "CircleCollider", "radius": 0.5, "offset": [0.4, 0]},
            {"type": "ContactRecorder"}]})");
    steps(2);
    EXPECT_EQ(sorted(takeJournal()),
              (std::vector<std::string>{"Hero enter Zone", "Snake enter Zone"}));
    for (int i = 0; i < 10; ++i) {
        for (const char* name : {"Hero", "Snake"}) {
            // Reversing the sign of the x scale mirrors the collider's offset. Hero and Snake turn
            // in the same step and stay apart: Hero's right edge is at -0.2 or -0.8 when Snake's
            // left edge is at 0.9 or 0.1. No contact between the two can therefore disturb the
            // empty journal.
            Transform& t = object(name).transform();
            t.setLocalScale({-t.localScale().x, 1, 1});
        }
        steps(1);
    }
    EXPECT_TRUE(journal().empty());
    Vec2 lower, upper;
    ASSERT_TRUE(component<CircleCollider>("Snake").bounds(lower, upper));
    // Ten turns are an even number, so the offset is positive again and the left edge is 1 + 0.4 -
    // 0.5 = 0.9. Facing the other way it would be 1 - 0.4 - 0.5 = 0.1.
    EXPECT_NEAR(lower.x, 0.9f, 0.01f) << "ten turns: facing the way it started";
}

// Turned round, a shape off centre lies mirrored: it is found, met and pushes where it now is.
TEST_F(ContactReports, AShapeTurnedRoundIsFoundMetAndPushesWhereItNowLies) {
    for (const char* shape : {R"("type": "CircleCollider", "radius": 0.5)",
                              R"("type": "BoxCollider", "size": [1, 1])"}) {
        SCOPED_TRACE(shape);
        // Snake first spans 0.9 to 1.9 and, once turned, 0.1 to 1.1. Mark, from 0.2 to 0.4, and
        // Ball, above x = 0.35, are both out of its reach before the turn and within it
        // afterwards.
        load(R"({"name": "Mark", "position": [0.3, 0], "components": [
                {"type": "BoxCollider", "size": [0.2, 0.2], "isTrigger": true}]},
            {"name": "Ball", "position": [0.35, 1.2], "components": [
                {"type": "RigidBody", "gravityScale": 0}, {"type": "CircleCollider", "radius": 0.2}]},
            {"name": "Snake", "position": [1, 0], "components": [{)" +
             std::string(shape) + R"(, "offset": [0.4, 0]}, {"type": "ContactRecorder"}]})");
        steps(2);
        EXPECT_TRUE(takeJournal().empty());
        EXPECT_EQ(physics().overlapPoint({0.3f, 0}), &component<BoxCollider>("Mark"));
        object("Snake").transform().setLocalScale({-1, 1, 1});
        steps(1);
        EXPECT_EQ(takeJournal(), (std::vector<std::string>{"Snake enter Mark"}));
        Vec2 lower, upper;
        // Asked for by the base type, so the same line serves the circle and the box.
        ASSERT_TRUE(component<Collider>("Snake").bounds(lower, upper));
        EXPECT_NEAR(lower.x, 0.1f, 0.01f);
        // The first point lies in the turned shape; the second lay in the old one only, so finding
        // something there would mean the old shape was still in place.
        EXPECT_NE(physics().overlapPoint({1.05f, 0}), nullptr);
        EXPECT_EQ(physics().overlapPoint({1.5f, 0}), nullptr);
        // A body set moving down onto where the shape now lies hits it and is held up.
        auto& ball = component<RigidBody>("Ball");
        ball.setVelocity({0, -2});
        steps(30);
        EXPECT_EQ(takeJournal(), (std::vector<std::string>{"Snake hit Ball"}));
        // Without gravity the ball would keep its speed of -2 if nothing met it, so a slower fall
        // shows that the shape really pushes and does not merely report.
        EXPECT_GT(ball.velocity().y, -1.0f);
    }
}

// The checks keep a still shape as it was placed; turned round where it stands, it is met where
// it now lies, whether it had moved before or not.
TEST_F(ContactReports, AStillShapeTurnedRoundWhereItStandsIsMetWhereItNowLies) {
    for (bool movedBefore : {false, true}) {
        SCOPED_TRACE(movedBefore ? "moved before" : "never moved");
        load(R"({"name": "Snake", "position": [1, 0], "components": [
                {"type": "CircleCollider", "radius": 0.5, "offset": [0.4, 0]},
                {"type": "ContactRecorder"}]},
            {"name": "Walker", "layer": "Enemies", "position": [-5, 0], "components": [
                {"type": "CircleCollider", "radius": 0.2, "isTrigger": true},
                {"type": "ContactRecorder"}]})");
        GameObject& snake = object("Snake");
        GameObject& walker = object("Walker");
        steps(1);
        if (movedBefore) {
            // Goes away and comes back, so both variants turn from the same place and differ only
            // in whether the collider has moved before.
            for (float x : {1.5f, 1.0f}) {
                setLocalX(snake, x);
                steps(1);
            }
        }
        snake.transform().setLocalScale({-1, 1, 1});
        steps(1);
        // Where only the shape as it was would reach, then where only the turned one does.
        setLocalX(walker, 1.6f);
        steps(1);
        EXPECT_TRUE(takeJournal().empty());
        setLocalX(walker, 0.3f);
        steps(1);
        EXPECT_EQ(sorted(takeJournal()),
                  (std::vector<std::string>{"Snake enter Walker", "Walker enter Snake"}));
    }
}

TEST_F(ContactReports, AMovedTriggerMeetsStillShapesOfAnyWidthWalkingOrPutThereAtOnce) {
    // A long strip and a post standing on it; the walker's own box starts right of the post's.
    load(R"({"name": "Strip", "components": [{"type": "BoxCollider", "size": [20, 1]},
                                            {"type": "ContactRecorder"}]},
        {"name": "Post", "position": [6, 1], "components": [
            {"type": "BoxCollider", "size": [1, 2]}, {"type": "ContactRecorder"}]},
        {"name": "Walker", "layer": "Enemies", "position": [-15, 0.5], "components": [
            {"type": "CircleCollider", "radius": 0.5, "isTrigger": true},
            {"type": "ContactRecorder"}]})");
    GameObject& walker = object("Walker");
    std::vector<std::pair<std::string, float>> seen;
    for (int i = 1; i <= 300; ++i) {
        setLocalX(walker, -15 + 0.1f * static_cast<float>(i));
        steps(1);
        for (const std::string& line : takeJournal()) {
            // Keeps the walker's own side of each pair; the other objects' lines would only repeat
            // the same events.
            if (line.rfind("Walker ", 0) == 0) {
                seen.emplace_back(line, walker.transform().position().x);
            }
        }
    }
    // The strip spans -10 to 10 and the post 5.5 to 6.5, and the walker's radius is 0.5. It
    // touches the strip at -10.5 and the post at 5.0, and is clear of them in the first step past
    // 7.0 and 10.5, hence 7.1 and 10.6. The tolerance allows one step of 0.1 either way.
    const std::pair<const char*, float> expected[] = {{"Walker enter Strip", -10.5f},
                                                      {"Walker enter Post", 5.0f},
                                                      {"Walker leave Post", 7.1f},
                                                      {"Walker leave Strip", 10.6f}};
    // Stops the test here on a wrong count, because the loop below reads both lists by the same
    // index.
    ASSERT_EQ(seen.size(), std::size(expected));
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].first, expected[i].first);
        EXPECT_NEAR(seen[i].second, expected[i].second, 0.11f) << expected[i].first;
    }
    // Put down from afar where it overlaps both: each enter once, to both objects.
    walker.transform().setLocalPosition({6, 0.5, 0});
    steps(1);
    EXPECT_EQ(sorted(takeJournal()),
              (std::vector<std::string>{"Post enter Walker", "Strip enter Walker",
                                        "Walker enter Post", "Walker enter Strip"}));
    // A shape added is met where it stands; one gone is met no more.
    GameObject& crate = world->createObject("Crate");
    crate.transform().setLocalPosition({-30, 0.5, 0});
    crate.addComponent<BoxCollider>();
    crate.addComponent<ContactRecorder>();
    steps(1);
    for (float x : {-30.0f, 6.0f}) {
        setLocalX(walker, x);
        steps(1);
    }
    // Compared unsorted on purpose: within each jump the pairs that end are reported before those
    // that begin.
    EXPECT_EQ(takeJournal(), (std::vector<std::string>{
                                 "Strip leave Walker", "Walker leave Strip", "Post leave Walker",
                                 "Walker leave Post", "Walker enter Crate", "Crate enter Walker",
                                 "Walker leave Crate", "Crate leave Walker", "Post enter Walker",
                                 "Walker enter Post", "Strip enter Walker", "Walker enter Strip"}));
    world->destroy(object("Post"));
    steps(1);
    EXPECT_EQ(takeJournal(), (std::vector<std::string>{"Walker leave Post"}));
    // A small move inside the strip and over the place where the post stood: a pair kept for the
    // destroyed post would show up as a new line.
    setLocalX(walker, 6.5f);
    steps(1);
    EXPECT_TRUE(takeJournal().empty());
}

TEST_F(ContactReports, ABodilessColliderMovedByCodeEntersAndLeavesAStillOrFloatingArea) {
    struct Case {
        const char* walker;
        bool walkerTrigger;
        bool zoneTrigger;
        bool reported;
        // Pasted into the JSON just before the collider, so a value that is not empty has to end
        // with a comma.
        const char* zoneBody = "";
    };
    // A zone on a floating body is met by Box2D itself, in the same step as a still one.
    const char* floating = R"({"type": "RigidBody", "gravityScale": 0}, )";
    // One of the two has to be a trigger. Two solid colliders without bodies may pass through each
    // other and nobody is told.
    const Case cases[] = {{"solid walker, trigger zone", false, true, true},
                          {"trigger walker, solid zone", true, false, true},
                          {"trigger walker, trigger zone", true, true, true},
                          {"both solid", false, false, false},
                          {"solid walker, floating trigger zone", false, true, true, floating},
                          {"trigger walker, floating solid zone", true, false, true, floating}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.walker);
        auto flag = [](bool b) { return b ? std::string("true") : std::string("false"); };
        load(R"({"name": "DeathZone", "components": [)" + std::string(c.zoneBody) +
             R"({"type": "BoxCollider", "size": [2, 2], "isTrigger": )" + flag(c.zoneTrigger) +
             R"(}, {"type": "ContactRecorder"}]},
            {"name": "Walker", "layer": "Enemies", "position": [-5, 0], "components": [
                {"type": "CircleCollider", "radius": 0.5, "isTrigger": )" +
             flag(c.walkerTrigger) + R"(}, {"type": "ContactRecorder"}]})");
        GameObject& walker = object("Walker");
        float enteredAt = 0;
        float leftAt = 0;
        int reports = 0;
        for (int i = 1; i <= 100; ++i) {
            setLocalX(walker, -5 + 0.1f * static_cast<float>(i));
            steps(1);
            for (const std::string& line : takeJournal()) {
                // Counts each line, not only the two looked for below, so a repeated or unexpected
                // report makes the total differ from 4.
                ++reports;
                if (line == "DeathZone enter Walker") {
                    enteredAt = walker.transform().position().x;
                } else if (line == "DeathZone leave Walker") {
                    leftAt = walker.transform().position().x;
                }
            }
        }
        if (c.reported) {
            EXPECT_EQ(reports, 4); // enter and leave, each to both objects
            // Steps of 0.1; the shapes touch at 1.5 apart, and Box2D pads polygons by 0.01.
            EXPECT_NEAR(enteredAt, -1.5f, 0.01f);
            EXPECT_NEAR(leftAt, 1.6f, 0.01f);
        } else {
            EXPECT_EQ(reports, 0);
        }
    }
}

// A shape that code moves a little every step keeps its broad-phase box for many steps; shapes
// made or removed beside it in that time are met, and kept, where they stand.
TEST_F(ContactReports, AShapeMadeOrRemovedBesideACreepingColliderIsMetWhereItStands) {
    for (bool walkerTrigger : {true, false}) {
        SCOPED_TRACE(walkerTrigger ? "trigger walker, solid crates"
                                   : "solid walker, trigger crates");
        auto flag = [](bool b) { return b ? std::string("true") : std::string("false"); };
        auto crate = [&](const char* name, const char* fields) {
            // The crates take the opposite flag to the walker, so each pair has exactly one
            // trigger and is reported whichever side that is.
            return R"({"name": ")" + std::string(name) + R"(", )" + fields +
                   R"(, "components": [{"type": "BoxCollider", "isTrigger": )" +
                   flag(!walkerTrigger) + R"(}, {"type": "ContactRecorder"}]})";
        };
        load(R"({"name": "Walker", "layer": "Enemies", "components": [
                {"type": "CircleCollider", "radius": 0.5, "isTrigger": )" +
             flag(walkerTrigger) + R"(}, {"type": "ContactRecorder"}]}, )" +
             crate("Old", R"("position": [-0.5, 0])") + R"(, {"name": "Crates", "children": [)" +
             crate("New", R"("active": false, "position": [0.6, 0])") + "]}");
        GameObject& walker = object("Walker");
        auto creep = [&](int count) {
            for (int i = 0; i < count; ++i) {
                // Steps of 0.01 add up to only 0.35 over the whole test, so the walker hardly
                // leaves the place where it began.
                setLocalX(walker, walker.transform().localPosition().x + 0.01f);
                steps(1);
            }
        };
        creep(5);
        EXPECT_EQ(sorted(takeJournal()),
                  (std::vector<std::string>{"Old enter Walker", "Walker enter Old"}));
        // New has been inactive since loading, so its shape first appears here, beside a walker
        // that is already creeping.
        object("Crates").findChild("New")->setActive(true);
        creep(20);
        EXPECT_EQ(sorted(takeJournal()),
                  (std::vector<std::string>{"New enter Walker", "Walker enter New"}));
        // Destroying Crates takes its child New along. The destroyed crates hear nothing
        // themselves, so one line each is left, and their order shows that each leaving came with
        // its own removal.
        for (const char* gone : {"Old", "Crates"}) {
            world->destroy(object(gone));
            creep(5);
        }
        EXPECT_EQ(takeJournal(),
                  (std::vector<std::string>{"Walker leave Old", "Walker leave New"}));
    }
}

// An area carried by code (a guard's sight) catches up with a walker that code moves too: the
// overlap tests must see both where they are now, not where they were first gathered.
TEST_F(ContactReports, TwoShapesMovedByCodeMeetWhereTheyAreNow) {
    for (bool walkerTrigger : {false, true}) {
        SCOPED_TRACE(walkerTrigger ? "trigger walker" : "solid walker");
        load(R"({"name": "Sight", "components": [
                {"type": "BoxCollider", "size": [2, 2], "isTrigger": true},
                {"type": "ContactRecorder"}]},
            {"name": "Walker", "layer": "Enemies", "position": [4, 0], "components": [
                {"type": "CircleCollider", "radius": 0.5, "isTrigger": )" +
             std::string(walkerTrigger ? "true" : "false") + R"(}, {"type": "ContactRecorder"}]})");
        GameObject& sight = object("Sight");
        GameObject& walker = object("Walker");
        // Negative means not yet entered. It ends the loop at the first report and, if none comes,
        // fails the check below.
        float gapAtEnter = -1;
        for (int i = 1; i <= 300 && gapAtEnter < 0; ++i) {
            // After i steps the gap is 4 - 0.02 * i, which reaches 1.5 at i = 125, with the area
            // at 12.5 and the walker at 14. The tolerance of 0.04 is two steps' worth.
            setLocalX(sight, 0.1f * static_cast<float>(i));
            setLocalX(walker, 4 + 0.08f * static_cast<float>(i));
            steps(1);
            for (const std::string& line : takeJournal()) {
                if (line == "Sight enter Walker") {
                    gapAtEnter = walker.transform().position().x - sight.transform().position().x;
                }
            }
        }
        // They touch 1.5 apart, far from where they began; the gap closes by 0.02 a step, and
        // Box2D pads the box by 0.01.
        EXPECT_NEAR(gapAtEnter, 1.5f, 0.04f);
    }
}

// Each collider keeps the pairs the overlap tests found for it. However a pair ends at one end
// (the walker walking out, the crate going away or changing layer), it is gone at the other: it
// is found again from either end, and ends just once.
TEST_F(ContactReports, APairOfStillShapesEndedAtOneEndIsFoundAgainFromEither) {
    // Written before the first scene is loaded, because a world takes its layers from the data it
    // is built on. The walker is on Enemies, so moving the crate to Player makes the two ignore
    // each other.
    data.write("layers.json", R"({"layers": ["Default", "Player", "Enemies"],
        "ignore": [["Player", "Enemies"]]})");
    using Action = std::function<void(World&, GameObject & crate)>;
    struct Case {
        const char* how;
        Action end;     // with the walker standing in the crate
        Action restore; // with the walker away; empty when the crate does not come back
        // False only when the crate's whole object is deactivated. With just its collider gone or
        // its layer changed, the crate is still told that the walker left.
        bool crateHears = true;
    };
    auto box = [](GameObject& crate) -> Component& { return *crate.getComponent<BoxCollider>(); };
    // A callable that does nothing, unlike nullptr, still counts as a restore, so the case where
    // the walker simply walks out goes through the return as well.
    const Action nothing = [](World&, GameObject&) {};
    const Case cases[] = {
        {"walker walks out", nothing, nothing},
        {"crate's collider destroyed", [&](World& w, GameObject& c) { w.destroy(box(c)); },
         nullptr},
        {"crate's collider disabled", [&](World&, GameObject& c) { box(c).setEnabled(false); },
         [&](World&, GameObject& c) { box(c).setEnabled(true); }},
        {"crate's object deactivated", [](World&, GameObject& c) { c.setActive(false); },
         [](World&, GameObject& c) { c.setActive(true); }, false},
        {"crate moved to a layer the walker ignores",
         [](World& w, GameObject& c) { c.setLayer(w.data().layers().index("Player")); },
         [](World& w, GameObject& c) { c.setLayer(w.data().layers().index("Default")); }},
    };
    const std::vector<std::string> crateLeft{"Crate leave Walker", "Walker leave Crate"};
    const std::vector<std::string> crateEntered{"Crate enter Walker", "Walker enter Crate"};
    for (const Case& c : cases) {
        for (bool crateComesBack : {false, true}) {
            SCOPED_TRACE(std::string(c.how) + (crateComesBack ? ", crate moved onto the walker"
                                                              : ", walker walks back"));
            // The hall spans -5 to 5 and holds the walker at both 0 and 2. Its pair must survive
            // everything done to the crate, and any extra hall line would break the comparisons.
            load(R"({"name": "Walker", "layer": "Enemies", "components": [
                    {"type": "CircleCollider", "radius": 0.5, "isTrigger": true},
                    {"type": "ContactRecorder"}]},
                {"name": "Crate", "components": [
                    {"type": "BoxCollider", "size": [1, 1]}, {"type": "ContactRecorder"}]},
                {"name": "Hall", "components": [
                    {"type": "BoxCollider", "size": [10, 2]}, {"type": "ContactRecorder"}]})");
            GameObject& walker = object("Walker");
            GameObject& crate = object("Crate");
            steps(1);
            EXPECT_EQ(sorted(takeJournal()),
                      (std::vector<std::string>{"Crate enter Walker", "Hall enter Walker",
                                                "Walker enter Crate", "Walker enter Hall"}));
            // The pair is ended and the walker moved away within the same step, two reasons for
            // one leaving, which must still be reported just once.
            c.end(*world, crate);
            setLocalX(walker, 2);
            steps(1);
            EXPECT_EQ(sorted(takeJournal()),
                      c.crateHears ? crateLeft : std::vector<std::string>{"Walker leave Crate"});
            if (c.restore) {
                c.restore(*world, crate);
                steps(1);
                EXPECT_TRUE(takeJournal().empty());
                // The same pair is found again from one end or the other: either the crate is put
                // onto the walker at 2, or the walker returns to the crate at 0.
                setLocalX(crateComesBack ? crate : walker, crateComesBack ? 2 : 0);
                steps(1);
                EXPECT_EQ(sorted(takeJournal()), crateEntered);
            }
            setLocalX(walker, 8);
            steps(1);
            std::vector<std::string> left{"Hall leave Walker", "Walker leave Hall"};
            // A crate that came back was entered again and is left together with the hall. One
            // that stayed away was already left earlier and must not be reported twice.
            if (c.restore) {
                left.insert(left.end(), crateLeft.begin(), crateLeft.end());
            }
            EXPECT_EQ(sorted(takeJournal()), sorted(left));
        }
    }
}

TEST_F(ContactReports, TheLayerMatrixFromGameDataDecidesWhatCollidesAndReports) {
    std::string layers = R"("Default", "Player", "Enemies", "Ground")";
    // Fills the list up to 20 layers, so that the number in each name is also the layer's index.
    // L17 and L18 thus try the matrix at indexes that a mask of 16 bits could not hold.
    for (int i = 4; i < 20; ++i) {
        layers += ", \"L" + std::to_string(i) + "\"";
    }
    data.write("layers.json", "{\"layers\": [" + layers + R"(],
        "ignore": [["Player", "Enemies"], ["L17", "L18"], ["Ghost", "Player"]]})");
    Log::clear();
    struct Case {
        const char* ball;
        const char* floor;
        bool collide;
    };
    // Player and Enemies appear both ways round, since an ignored pair holds whichever layer falls
    // on the other. L17 with L19 shows that ignoring one partner does not spread to its neighbour.
    const Case cases[] = {{"Player", "Enemies", false}, {"Enemies", "Player", false},
                          {"Player", "Ground", true},   {"Player", "Player", true},
                          {"L17", "L18", false},        {"L17", "L19", true},
                          {"L18", "Player", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ball) + " onto " + c.floor);
        // Floor and Area share a layer, so one matrix entry decides both the solid hit and the
        // trigger report. The floor's top is at 0.5, so a ball that is stopped rests with its
        // centre at 1.0.
        load(std::string(R"({"name": "Floor", "layer": ")") + c.floor + R"(", "components": [
                {"type": "BoxCollider", "size": [4, 1]}, {"type": "ContactRecorder"}]},
            {"name": "Area", "layer": ")" +
             c.floor + R"(", "position": [0, 3], "components": [
                {"type": "BoxCollider", "size": [4, 1], "isTrigger": true}]},
            {"name": "Ball", "layer": ")" +
             c.ball + R"(", "position": [0, 6], "components": [
                {"type": "RigidBody"}, {"type": "CircleCollider", "radius": 0.5},
                {"type": "ContactRecorder"}]})");
        steps(100);
        const float y = object("Ball").transform().position().y;
        const auto lines = takeJournal();
        const bool enteredArea = std::count(lines.begin(), lines.end(), "Ball enter Area") == 1;
        const bool hitFloor = std::count(lines.begin(), lines.end(), "Ball hit Floor") == 1;
        EXPECT_EQ(enteredArea, c.collide);
        EXPECT_EQ(hitFloor, c.collide);
        if (c.collide) {
            EXPECT_NEAR(y, 1.0f, 0.05f);
        } else {
            EXPECT_LT(y, -1.0f) << "should have fallen through";
        }
    }
    // Queries take a layer mask and ignore the matrix.
    EXPECT_TRUE(physics().linecast({0, 5}, {0, -5}, mask({"Player"})));
    const auto logged = std::count_if(Log::lines().begin(), Log::lines().end(), [](auto& l) {
        return l.find("layers.json: field 'ignore'") != std::string::npos &&
               l.find("'Ghost'") != std::string::npos;
    });
    // Each load builds a new world that reads the layers again, so seven cases give seven lines.
    EXPECT_EQ(logged, static_cast<long>(std::size(cases))) << "one line per world built";
}

TEST_F(ContactReports, ChildCollidersRideOnTheParentsBodyAndReportToTheirOwnObject) {
    // Only Feet has a recorder. The hero's own box falls through the zone too, and a report of
    // that wrongly sent to the child would show up as an extra line.
    load(R"({"name": "Zone", "position": [0, -3], "components": [
            {"type": "BoxCollider", "size": [6, 1], "isTrigger": true}]},
        {"name": "Hero", "position": [0, 0], "components": [
            {"type": "RigidBody", "fixedRotation": true}, {"type": "BoxCollider", "size": [1, 2]}],
         "children": [{"name": "Feet", "position": [0, -1], "components": [
            {"type": "CircleCollider", "radius": 0.3, "isTrigger": true},
            {"type": "ContactRecorder"}]}]})");
    steps(1);
    auto& feet = component<CircleCollider>("Feet");
    EXPECT_EQ(feet.attachedRigidBody(), &component<RigidBody>("Hero"));
    std::vector<std::string> all;
    for (int i = 0; i < 60; ++i) {
        steps(1);
        for (auto& l : takeJournal()) {
            all.push_back(l);
        }
    }
    EXPECT_EQ(all, (std::vector<std::string>{"Feet enter Zone", "Feet leave Zone"}));
    Vec2 lower, upper;
    ASSERT_TRUE(feet.bounds(lower, upper));
    // The middle of the bounds is the circle's centre. It must still be 1 below the hero after the
    // fall, which shows that the child's shape moves with the parent's body.
    EXPECT_NEAR((lower.y + upper.y) / 2, object("Hero").transform().position().y - 1, 0.02f);

    // Moved under the hero by code, a static collider joins the hero's body; moved out, it
    // is static again.
    GameObject& badge = world->createObject("Badge");
    auto* pin = badge.addComponent<CircleCollider>();
    // Each change of parent is followed by one step before the attached body is checked.
    steps(1);
    EXPECT_EQ(pin->attachedRigidBody(), nullptr);
    badge.setParent(&object("Hero"));
    steps(1);
    EXPECT_EQ(pin->attachedRigidBody(), &component<RigidBody>("Hero"));
    badge.setParent(nullptr);
    steps(1);
    EXPECT_EQ(pin->attachedRigidBody(), nullptr);
}

} // namespace
} // namespace bb::test
