/*
 * Checks that a sprite object breaks into physics fragments that together look like and cover the
 * picture they replace. A scene is loaded from JSON and shatter() returns a holder whose children
 * are the fragments, while the original lives on until the frame ends. The tests compare collider
 * outlines in world space with the drawn picture, then run frames to see the original go,
 * colliders drop, the holder removed or an explosion act. The cutter is also tried alone over many
 * seeds and counts. A last fixture renders into a surface and reads pixels back.
 */
#include "engine/physics/PhysicsSetup.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PolygonCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/ShapeMath.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderModule.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/shatter/ExplosionForce.h"
#include "engine/shatter/FragmentGroup.h"
#include "engine/shatter/ShatterEffect.h"
#include "engine/shatter/ShatterSetup.h"
#include "engine/shatter/SpriteCutter.h"
#include "tests/engine/render/RenderFixtures.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace bb::test {
namespace {

void useShatterComponents() {
    registerPhysicsComponents();
    registerRenderComponents();
    registerShatterComponents();
}

/// The test atlas's sprites are 1 x 1 unit: "duo" (pivot centred, green left half, blue right
/// half) and "red" (pivot at the middle of its bottom edge).
std::string breakable(const std::string& name, const std::string& sprite, Vec2 at, float degrees,
                      Vec2 scale, bool flipX, const std::string& extra = "") {
    // The extra text goes in right after maxPieces, inside the ShatterEffect object, so it must be
    // empty or start with a comma, as in ', "fragmentTag": "Rubble"'.
    return R"({"name": ")" + name + R"(", "layer": "Enemies", "position": [)" +
           std::to_string(at.x) + ", " + std::to_string(at.y) + R"(], "rotation": )" +
           std::to_string(degrees) + R"(, "scale": [)" + std::to_string(scale.x) + ", " +
           std::to_string(scale.y) +
           R"(], "components": [{"type": "SpriteRenderer", "sprite": "sprites/test.json#)" +
           sprite + R"(", "flipX": )" + (flipX ? "true" : "false") +
           R"(}, {"type": "BoxCollider"}, {"type": "ShatterEffect", "minPieces": 6,
               "maxPieces": 16)" +
           extra + "}]}";
}

// With y up, positive when b lies counter-clockwise of a. The helpers below use it both for the
// area and for telling on which side of an edge a point is.
float cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

/// Whether the point is inside the convex polygon by at least `margin` (negative: within
/// that distance outside counts too). Either winding.
bool inside(const std::vector<Vec2>& polygon, Vec2 p, float margin) {
    // The signed area gives the winding: positive is counter-clockwise. The sign then turns the
    // edge test round for clockwise outlines, which mirrored objects can produce.
    float twiceArea = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        twiceArea += cross(polygon[i], polygon[(i + 1) % polygon.size()]);
    }
    const float sign = twiceArea >= 0 ? 1.0f : -1.0f;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Vec2 a = polygon[i];
        const Vec2 b = polygon[(i + 1) % polygon.size()];
        // The cross product over the edge's length is the distance of p from the edge's line,
        // positive on the inner side, so margin is in world units. An edge must not have zero
        // length. One edge that fails is enough, because the polygon is convex.
        if (sign * cross(b - a, p - a) / (b - a).length() < margin) {
            return false;
        }
    }
    return true;
}

// Adds the cross products of neighbouring corners and halves the result. The unit square from (0,
// 0) gives 0 + 1 + 1 + 0 = 2, so an area of 1. The winding drops out with the sign.
float area(const std::vector<Vec2>& polygon) {
    float twiceArea = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        twiceArea += cross(polygon[i], polygon[(i + 1) % polygon.size()]);
    }
    return std::abs(twiceArea) / 2;
}

/// A fragment's collider outline in world space.
std::vector<Vec2> worldOutline(GameObject& fragment) {
    std::vector<Vec2> out;
    // The fragment must still have its collider, since the pointer is used unchecked. The points
    // are local to the fragment, so its place, turn and scale are applied here.
    for (Vec2 p : fragment.getComponent<PolygonCollider>()->points()) {
        out.push_back(fragment.transform().transformPoint(p));
    }
    return out;
}

class Shatter : public ::testing::Test {
  protected:
    void SetUp() override {
        useShatterComponents();
        writeTestAtlas(data);
    }
    // Replaces the current world, so pointers to objects from an earlier load are no longer good.
    // The seed goes to the world; with equal seeds and scenes the pieces come out the same.
    World& load(const std::string& objects, std::uint64_t seed = 1) {
        data.write("scene.json", R"({"objects": [)" + objects + "]}");
        world = std::make_unique<World>(data.root(), seed);
        installPhysics(*world);
        EXPECT_TRUE(loadScene(*world, "scene.json"));
        return *world;
    }
    // The name must exist in the loaded scene and carry a ShatterEffect. EXPECT records a missing
    // object but does not stop the call.
    ShatterEffect& effect(const std::string& name) {
        GameObject* o = world->find(name);
        EXPECT_NE(o, nullptr) << name;
        return *o->getComponent<ShatterEffect>();
    }

    TestData data;
    std::unique_ptr<World> world;
};

TEST_F(Shatter, FragmentsAreDestroyableBodiesUnderAHolderThatCoverThePictureAsDrawn) {
    struct Case {
        const char* name;
        const char* sprite;
        Vec2 at;
        float degrees;
        Vec2 scale;
        bool flipX;
    };
    // The cases vary the pivot, the turn and the mirroring. In "flipped twice" the negative x
    // scale and flipX cancel each other; "upside down" mirrors through the y scale alone.
    const Case cases[] = {
        {"plain", "duo", {0, 0}, 0, {1, 1}, false},
        {"turned and stretched", "red", {3, -1}, 30, {2, 1.5f}, false},
        {"flipped twice", "duo", {1, 1}, -70, {-1.5f, 1}, true},
        {"upside down", "red", {-2, 4}, 0, {1, -2}, false},
    };
    std::string objects;
    for (const Case& c : cases) {
        objects += (objects.empty() ? "" : ", ") +
                   breakable(c.name, c.sprite, c.at, c.degrees, c.scale, c.flipX);
    }
    load(objects);
    const int enemies = world->data().layers().index("Enemies");
    std::size_t fragmentsMade = 0;
    // A Ref turns false once its object is destroyed, where a plain pointer would dangle after the
    // frame below.
    std::vector<Ref<GameObject>> originals;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& original = *world->find(c.name);
        originals.emplace_back(&original);
        // How far the picture's top is above the pivot: a full unit for "red", whose pivot is on
        // the bottom edge, and half a unit for the centred "duo".
        const float fy = std::string(c.sprite) == "red" ? 1.0f : 0.5f;
        // Points of the picture as drawn, from its top-left corner (s, t) in [0, 1].
        auto drawn = [&](float s, float t) {
            // For "duo" the corner (0, 0) is the local point (-0.5, 0.5), and with flipX it is
            // (0.5, 0.5). Scale and rotation follow in transformPoint.
            return original.transform().transformPoint(
                {(s - 0.5f) * (c.flipX ? -1.0f : 1.0f), fy - t});
        };
        // A grid of 144 points strictly inside the picture, from (0.031, 0.051) to (0.948, 0.968)
        // in s and t. The uneven offsets keep them off the borders and the centre lines.
        std::vector<Vec2> samples;
        for (int i = 0; i < 12; ++i) {
            for (int j = 0; j < 12; ++j) {
                samples.push_back(drawn((i + 0.37f) / 12, (j + 0.61f) / 12));
            }
        }

        GameObject* holder = effect(c.name).shatter();
        ASSERT_NE(holder, nullptr);
        // The holder is at the top of the scene, not under the original, and so is not taken away
        // with it.
        EXPECT_EQ(holder->parent(), nullptr);
        EXPECT_NE(holder->getComponent<FragmentGroup>(), nullptr);
        const auto& fragments = holder->children();
        // The bounds are the minPieces and maxPieces that breakable() writes.
        EXPECT_GE(fragments.size(), 6u);
        EXPECT_LE(fragments.size(), 16u);
        fragmentsMade += fragments.size();

        float total = 0;
        float mass = 0;
        std::vector<std::vector<Vec2>> outlines;
        for (GameObject* f : fragments) {
            EXPECT_EQ(f->tag(), "Destroyable");
            EXPECT_EQ(f->layer(), enemies);
            ASSERT_NE(f->getComponent<RigidBody>(), nullptr);
            ASSERT_NE(f->getComponent<PolygonCollider>(), nullptr);
            mass += f->getComponent<RigidBody>()->mass();
            outlines.push_back(worldOutline(*f));
            total += area(outlines.back());
        }
        // The picture is 1 x 1 before scaling, so 2 x 1.5 gives an area of 3. The absolute value
        // is for the mirrored cases, where the product of the scales is negative.
        EXPECT_NEAR(total, std::abs(c.scale.x * c.scale.y), 1e-3f) << "areas add up to the picture";
        EXPECT_NEAR(mass, 1.0f, 1e-4f) << "the default mass is shared among the pieces";
        for (Vec2 p : samples) {
            // Two tolerances keep rounding at the cuts from deciding the result. A point right on
            // a shared edge is loosely inside both neighbours and strictly inside neither, so it
            // counts as neither a hole nor an overlap.
            int loosely = 0;
            int strictly = 0;
            for (const auto& outline : outlines) {
                loosely += inside(outline, p, -1e-4f) ? 1 : 0;
                strictly += inside(outline, p, 1e-4f) ? 1 : 0;
            }
            EXPECT_GE(loosely, 1) << "a hole at " << p.x << ", " << p.y;
            EXPECT_LE(strictly, 1) << "fragments overlap at " << p.x << ", " << p.y;
        }
        // The original is still there for the rest of the frame, so the effect has to remember
        // that it has broken; otherwise a second hit would double the fragments.
        EXPECT_EQ(effect(c.name).shatter(), nullptr) << "a broken object breaks only once";
        EXPECT_TRUE(original.activeInHierarchy()) << "gone at the end of the frame, not now";
    }
    // Counted before and after the frame: the fragments are in the scene from the call on, and
    // they stay when the originals go.
    EXPECT_EQ(world->findWithTag("Destroyable").size(), fragmentsMade);

    world->runFrame(frame60);
    for (std::size_t i = 0; i < originals.size(); ++i) {
        // The Refs were added in the order of the cases, so the index fits both.
        EXPECT_FALSE(originals[i]) << cases[i].name;
        EXPECT_EQ(world->find(cases[i].name), nullptr);
    }
    EXPECT_EQ(world->findWithTag("Destroyable").size(), fragmentsMade);
}

TEST_F(Shatter, FragmentsCarryTheTagTheDataGives) {
    struct Case {
        const char* name;
        const char* extra;
        const char* tag;
    };
    // The second case leaves the field out and so shows the default tag.
    const Case cases[] = {
        {"rubble maker", R"(, "fragmentTag": "Rubble")", "Rubble"},
        {"untold", "", "Destroyable"},
    };
    std::string objects;
    for (const Case& c : cases) {
        objects += (objects.empty() ? "" : ", ") +
                   breakable(c.name, "duo", {0, 0}, 0, {1, 1}, false, c.extra);
    }
    load(objects);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* holder = effect(c.name).shatter();
        ASSERT_NE(holder, nullptr);
        ASSERT_FALSE(holder->children().empty());
        for (GameObject* f : holder->children()) {
            EXPECT_EQ(f->tag(), c.tag);
        }
        // The search covers the whole world, but each tag is used by one of the two objects, so
        // the count must equal that object's own pieces.
        EXPECT_EQ(world->findWithTag(c.tag).size(), holder->children().size());
    }
}

TEST(SpriteCutter, CutsTheAskedNumberOfPiecesThePhysicsAccepts) {
    struct Case {
        Vec2 low, high;
    };
    // A square, a nearly square one resting on y = 0, a thin strip and a tall one off the origin,
    // so that long shapes and lopsided corners are cut as well.
    const Case rectangles[] = {{{-0.5f, -0.5f}, {0.5f, 0.5f}},
                               {{-0.45f, 0}, {0.45f, 1.04f}},
                               {{0, 0}, {3, 0.4f}},
                               {{-2, -0.1f}, {0.2f, 5}}};
    for (const Case& r : rectangles) {
        const float whole = (r.high.x - r.low.x) * (r.high.y - r.low.y);
        // One Random serves all the counts of a seed. Counts run over the full range that
        // ShatterEffect allows, both ends included.
        for (std::uint64_t seed = 1; seed <= 20; ++seed) {
            Random random(seed);
            for (int count = ShatterEffect::fewestPieces; count <= ShatterEffect::mostPieces;
                 ++count) {
                const auto pieces = cutter::cutRectangle(r.low, r.high, count, random);
                ASSERT_EQ(static_cast<int>(pieces.size()), count) << "seed " << seed;
                float sum = 0;
                for (const auto& p : pieces) {
                    // Each piece must pass the physics code's own checks, since it becomes a
                    // polygon collider.
                    EXPECT_TRUE(shape::acceptableConvex(p) && shape::isConvex(p));
                    sum += cutter::area(p);
                }
                // The tolerance grows with the rectangle: for 3 x 0.4 = 1.2 it is 0.00012.
                EXPECT_NEAR(sum, whole, whole * 1e-4f) << "seed " << seed << ", " << count;
            }
        }
    }
}

TEST_F(Shatter, TheSameSeedCutsTheSamePieces) {
    // Each call builds a new world, which ends the one before. The outlines are returned as
    // copies, so the first cut can still be compared after the second.
    auto cut = [&](std::uint64_t seed) {
        load(breakable("jar", "duo", {0, 0}, 10, {1, 1}, false), seed);
        std::vector<std::vector<Vec2>> outlines;
        GameObject* holder = effect("jar").shatter();
        EXPECT_NE(holder, nullptr);
        for (GameObject* f : holder->children()) {
            outlines.push_back(worldOutline(*f));
        }
        return outlines;
    };
    const auto first = cut(7);
    const auto again = cut(7);
    ASSERT_FALSE(first.empty());
    ASSERT_EQ(first.size(), again.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        ASSERT_EQ(first[i].size(), again[i].size()) << "fragment " << i;
        for (std::size_t k = 0; k < first[i].size(); ++k) {
            // Compared without a tolerance: the same seed must repeat the cut, not just come near
            // it. The order of fragments and corners counts too.
            EXPECT_EQ(first[i][k], again[i][k]) << "fragment " << i << " corner " << k;
        }
    }
}

TEST_F(Shatter, NothingToBreakLeavesTheObjectWithALogLine) {
    load(R"({"name": "bare", "components": [{"type": "ShatterEffect"}]},
            {"name": "empty", "components": [{"type": "SpriteRenderer"}, {"type": "ShatterEffect"}]},
            )" +
         breakable("crumb", "duo", {0, 0}, 0, {0.004f, 0.004f}, false));
    // "bare" has no sprite renderer, "empty" has one without a sprite, and "crumb" has a picture
    // of only 0.004 x 0.004 units, too small to cut.
    for (const char* name : {"bare", "empty", "crumb"}) {
        LogWatch log;
        EXPECT_EQ(effect(name).shatter(), nullptr) << name;
        EXPECT_EQ(log.countContaining(std::string("'") + name + "'"), 1u) << name;
    }
    // A broken object goes at the end of the frame, so a frame has to pass before it is certain
    // that these three stay.
    world->runFrame(frame60);
    for (const char* name : {"bare", "empty", "crumb"}) {
        EXPECT_NE(world->find(name), nullptr) << name;
    }
    EXPECT_TRUE(world->findWithTag("Destroyable").empty());
}

TEST_F(Shatter, PieceCountsOutsideTheRangeAreHeldWithALogLine) {
    // Opened before the load, because the two lines are written while the scene is read.
    LogWatch log;
    load(R"({"name": "pot", "components": [{"type": "ShatterEffect", "minPieces": 2,
             "maxPieces": 40}]})");
    // 2 is raised to the lowest count and 40 lowered to the highest; the object still loads.
    EXPECT_EQ(effect("pot").minPieces(), ShatterEffect::fewestPieces);
    EXPECT_EQ(effect("pot").maxPieces(), ShatterEffect::mostPieces);
    EXPECT_EQ(log.countContaining("field 'minPieces'"), 1u);
    EXPECT_EQ(log.countContaining("field 'maxPieces'"), 1u);
}

TEST_F(Shatter, FragmentsLoseTheirCollidersAndThenGoWhenTold) {
    load(breakable("barrel", "duo", {0, 0}, 0, {1, 1}, false,
                   R"(, "dropCollidersAfter": 0.1, "removeAfter": 0.3)"));
    Ref<GameObject> holder = effect("barrel").shatter();
    ASSERT_TRUE(holder);
    // Each frame lasts one fixed step of 0.02 s, so frame counts translate directly into times.
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            world->runFrame(Time::fixedDeltaTime);
        }
    };
    // Asks for the children anew each time, so the count follows what the frames have changed.
    auto withColliders = [&] {
        int n = 0;
        for (GameObject* f : holder->children()) {
            n += f->getComponent<PolygonCollider>() != nullptr ? 1 : 0;
        }
        return n;
    };
    // 4 frames are 0.08 s, before the 0.1 s limit, and the 2 after them reach 0.12 s. Neither
    // count lands on the limit itself, where rounding could decide.
    frames(4);
    EXPECT_EQ(withColliders(), static_cast<int>(holder->children().size()));
    frames(2);
    EXPECT_EQ(withColliders(), 0);
    for (GameObject* f : holder->children()) {
        ASSERT_NE(f->getComponent<RigidBody>(), nullptr) << "the bodies stay, and fall";
    }
    // Kept as a number before the next frames. Gravity is on in this test, so a falling body's y
    // velocity goes further down.
    const float fallingBefore = holder->children().front()->getComponent<RigidBody>()->velocity().y;
    frames(2);
    EXPECT_LT(holder->children().front()->getComponent<RigidBody>()->velocity().y, fallingBefore);
    // 4 + 2 + 2 + 6 = 14 frames make the 0.28 s; the 3 that follow reach 0.34 s.
    frames(6);
    EXPECT_TRUE(holder) << "0.28 s: still there";
    frames(3);
    EXPECT_FALSE(holder) << "removed after 0.3 s";
    EXPECT_TRUE(world->findWithTag("Destroyable").empty());
}

TEST_F(Shatter, AnExplosionAtTheBrokenObjectThrowsItsFragmentsOutward) {
    load(breakable("crate", "duo", {2, 1}, 0, {1, 1}, false) +
         R"(, {"name": "Blast", "components": [{"type": "ExplosionForce", "force": 40,
              "radius": 3, "upwardLift": 0}]})");
    // With gravity off, what moves the fragments is the explosion.
    PhysicsWorld::of(*world).setGravity({0, 0});
    GameObject* holder = effect("crate").shatter();
    ASSERT_NE(holder, nullptr);
    world->find("Blast")->getComponent<ExplosionForce>()->explode({2, 1});
    // The explosion waits for one physics step and pushes in the second, so one frame would be too
    // few.
    for (int i = 0; i < 2; ++i) {
        world->runFrame(Time::fixedDeltaTime);
    }
    for (GameObject* f : holder->children()) {
        const Vec2 from = f->transform().position().xy() - Vec2{2, 1};
        const Vec2 v = f->getComponent<RigidBody>()->velocity();
        // A positive dot product means the velocity points away from the centre, within a quarter
        // turn of the straight line. The direction is not checked more closely than that.
        EXPECT_GT(v.x * from.x + v.y * from.y, 0) << f->name() << " flies outward";
    }
}

// Drawn into a 220 x 110 surface by the software renderer: the camera at the origin with
// size 5.5 gives 10 pixels per unit, the screen centre is (110, 55).
class ShatterDrawing : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(0), 0) << SDL_GetError();
        useShatterComponents();
        writeTestAtlas(data);
        target = SDL_CreateRGBSurfaceWithFormat(0, 220, 110, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(target, nullptr);
        renderer = SDL_CreateSoftwareRenderer(target);
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
        world = std::make_unique<World>(data.root());
        installPhysics(*world);
        world->addModule(std::make_unique<RenderModule>(*world, renderer));
        auto* camera = world->createObject("Main Camera").addComponent<Camera>();
        // Opaque black, so a pixel that nothing was drawn on has colour channels that add up to 0.
        camera->setBackground({0, 0, 0, 1});
    }
    void TearDown() override {
        world.reset(); // the render module goes before its renderer
        // The surface must outlive the renderer drawing into it. Either can be null if an ASSERT
        // ended SetUp early.
        if (renderer != nullptr) {
            SDL_DestroyRenderer(renderer);
        }
        if (target != nullptr) {
            SDL_FreeSurface(target);
        }
        SDL_Quit();
    }
    // RGBA32 stores the bytes as red, green, blue, alpha on every platform, so they can be read by
    // index. Rows are pitch bytes apart. The coordinates must lie inside the surface, as they are
    // not checked.
    Rgba pixel(int x, int y) const {
        const auto* p = static_cast<const Uint8*>(target->pixels) + y * target->pitch + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }

    TestData data;
    SDL_Surface* target = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<World> world;
};

TEST_F(ShatterDrawing, FragmentsShowThePictureWhereTheSpriteWas) {
    struct Case {
        bool flipX;
        Rgba left, right;
    };
    for (const Case& c : {Case{false, green, blue}, Case{true, blue, green}}) {
        SCOPED_TRACE(c.flipX ? "flipped" : "as is");
        GameObject& jar = world->createObject("jar");
        // The 1 x 1 sprite becomes 4 units, or 40 pixels, wide and high around the screen centre
        // (110, 55).
        jar.transform().setLocalScale({4, 4, 1});
        auto* sprite = jar.addComponent<SpriteRenderer>();
        std::string error;
        sprite->setSprite(world->data().assets().load<Sprite>("sprites/test.json#duo", error));
        sprite->setFlipX(c.flipX);
        // Broken before its first frame, so the pixels read below come from the fragments and not
        // from an earlier drawing of the whole sprite.
        ASSERT_NE(jar.addComponent<ShatterEffect>()->shatter(), nullptr);
        world->runFrame(0.001f); // a frame with no physics step: nothing has moved yet
        // The picture spans 90..130 across and 35..75 down.
        for (int y : {40, 55, 70}) {
            // Both columns are 5 pixels inside the outer edges and 15 from the middle at x = 110,
            // where green meets blue, so blending at either border stays out of the reading.
            for (auto [x, want] : {std::pair{95, c.left}, std::pair{125, c.right}}) {
                const Rgba got = pixel(x, y);
                // Each channel may be off by 3 of 255, which leaves room for rounding in the
                // drawing but not for a gap showing the black background.
                EXPECT_TRUE(std::abs(got.r - want.r) <= 3 && std::abs(got.g - want.g) <= 3 &&
                            std::abs(got.b - want.b) <= 3)
                    << "at " << x << "," << y << ": " << got.r << "," << got.g << "," << got.b;
            }
        }
        // Points 10 pixels beyond the left, right and top edges: 90 - 10, 130 + 10 and 35 - 10.
        for (auto [x, y] : {std::pair{80, 55}, std::pair{140, 55}, std::pair{110, 25}}) {
            const Rgba got = pixel(x, y);
            EXPECT_EQ(got.r + got.g + got.b, 0) << "outside the picture at " << x << "," << y;
        }
        // The holder is reached through its fragments, so destroy is called on it once per
        // fragment. The frame that follows clears the pieces away; left in place, they would be
        // drawn together with those of the flipped case.
        for (GameObject* o : world->findWithTag("Destroyable")) {
            world->destroy(*o->parent());
        }
        world->runFrame(0.001f);
    }
}

} // namespace
} // namespace bb::test
