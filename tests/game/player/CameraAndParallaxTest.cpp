/*
 * Checks how the camera trails its target, stays inside the level bounds and drives the parallax
 * layers. The fixture supplies a world with one camera object; a test adds the components it
 * needs, places hero or camera by hand, runs single frames and compares positions. The jump test
 * builds a whole GameWorld instead, because it needs ground, physics and the real hero. Parallax
 * takes its starting camera position in its first frame, so those tests run one frame before they
 * move the camera.
 */
#include "engine/EngineSetup.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/LevelBounds.h"
#include "game/GameComponents.h"
#include "game/player/CameraFollow.h"
#include "game/player/ParallaxEffect.h"
#include "game/player/PlayerController.h"
#include "tests/support/GameWorld.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

namespace bb::test {
namespace {

class CameraAndParallax : public ::testing::Test {
  protected:
    // The member initialisers have already made the camera object when this runs; its Camera
    // component has to wait for the registration.
    void SetUp() override {
        registerEngineComponents();
        registerGameComponents();
        camera.addComponent<Camera>();
    }
    // Builds one layer per entry of layerXs in the same order, so index i in layerX matches
    // layerXs[i]. Callers must run a frame before they move the camera, or the effect has no
    // earlier position to measure from.
    ParallaxEffect& parallax(std::vector<float> layerXs, float scale, float reduction,
                             float smoothing) {
        auto* p = world.createObject("Parallax").addComponent<ParallaxEffect>();
        for (float x : layerXs) {
            GameObject& layer = world.createObject("Layer");
            layer.transform().setLocalPosition({x, 4, 1});
            p->backgrounds.emplace_back(&layer);
        }
        p->parallaxScale = scale;
        p->parallaxReductionFactor = reduction;
        p->smoothing = smoothing;
        return *p;
    }
    float layerX(ParallaxEffect& p, std::size_t i) {
        return p.backgrounds[i]->transform().position().x;
    }
    /// An object at `at` that the camera follows.
    GameObject& followed(Vec3 at) {
        GameObject& hero = world.createObject("Hero");
        hero.transform().setLocalPosition(at);
        camera.addComponent<CameraFollow>()->FollowedObject = &hero;
        return hero;
    }
    // Shifts the camera from where it now stands, so repeated calls add up, then gives the
    // components one frame of dt to react.
    void moveCameraAndRun(float dx, float dt) {
        Vec3 at = camera.transform().localPosition();
        at.x += dx;
        camera.transform().setLocalPosition(at);
        world.runFrame(dt);
    }
    // The declaration order matters: world is built from data.root() and camera from world.
    TestData data;
    World world{data.root()};
    GameObject& camera = world.createObject("Main Camera");
};

TEST_F(CameraAndParallax, CameraEasesSevenHundredthsSidewaysAndLocksTwoAboveTheTarget) {
    followed({100, 3, 0});
    world.runFrame(frame60);
    // From x 0 the first frame covers 0.07 of 100 units, which gives 7. The height is not eased: 3
    // + 2 = 5 at once.
    EXPECT_EQ(camera.transform().position(), (Vec3{7, 5, -3}));
    world.runFrame(frame60);
    // 93 units remain, so the second frame adds 6.51 and ends at 13.51. A fixed speed of 7 a frame
    // would end at 14.
    EXPECT_NEAR(camera.transform().position().x, 7 + 93 * 0.07f, 1e-4);
}

TEST_F(CameraAndParallax, TheLevelBoundsKeepTheViewInsideTheMapOnThreeSidesAndOpenAbove) {
    GameObject& hero = followed({});
    auto* bounds = world.createObject("LevelBounds").addComponent<LevelBounds>();
    // Just the far corner is set. The expected left and bottom limits, half a view away from 0,
    // rely on the near corner lying at the origin.
    bounds->max = {100, 30};
    // The view at 1920 x 1080 is 11 units high and 11 x 16 / 9 wide.
    const float halfWidth = 5.5f * 16 / 9;
    struct Case {
        Vec2 hero, camera;
    };
    const Case cases[] = {
        {{-20, 10}, {halfWidth, 12}},       // past the left edge
        {{150, 10}, {100 - halfWidth, 12}}, // past the right edge
        {{50, -10}, {50, 5.5f}},            // below the bottom row
        {{50, 60}, {50, 62}},               // above the top: the sky stays open
    };
    for (const Case& c : cases) {
        hero.transform().setLocalPosition({c.hero.x, c.hero.y, 0});
        world.runFrame(frame60);
        // With the camera already at the hero's x, the second frame shows the clamp alone: for a
        // hero at 150 the wanted 150 becomes 100 - 9.78 = 90.22.
        camera.transform().setLocalPosition({c.hero.x, c.hero.y, -3}); // no easing to wait for
        world.runFrame(frame60);
        const Vec3 at = camera.transform().position();
        EXPECT_NEAR(at.x, c.camera.x, 1e-4) << "hero at " << c.hero.x << ", " << c.hero.y;
        EXPECT_NEAR(at.y, c.camera.y, 1e-4) << "hero at " << c.hero.x << ", " << c.hero.y;
    }
    // A view about 19.56 wide does not fit into 12, so the left limit 9.78 would lie beyond the
    // right limit 2.22. The middle, 6, is expected within one frame, although the camera comes
    // from x 50 and the hero stands at 2.
    bounds->max = {12, 30}; // narrower than the view: shown centred
    hero.transform().setLocalPosition({2, 10, 0});
    world.runFrame(frame60);
    EXPECT_NEAR(camera.transform().position().x, 6, 1e-4);
}

TEST_F(CameraAndParallax, TheCameraStandsStillWhileTheGameIsPaused) {
    GameObject& hero = followed({100, 3, 0});
    world.runFrame(frame60);
    const Vec3 before = camera.transform().position();
    world.time().setTimeScale(0);
    // The hero moves on both axes so that either rule would show itself: the height lock alone
    // would lift the camera from 5 to 11.
    hero.transform().setLocalPosition({0, 9, 0});
    world.runFrame(frame60);
    EXPECT_EQ(camera.transform().position(), before);
}

/// The hero's height on the screen, in pixels, as the renderer draws hero and camera.
float heroScreenY(World& world, GameObject& hero, Camera& camera) {
    // Hero and camera are read at the same interpolation value; mixing two moments would produce a
    // judder that is not on the screen.
    const float alpha = world.time().interpolation();
    const View view = camera.view(drawnPosition(camera.gameObject(), alpha).xy());
    return view.worldToScreen(drawnPosition(hero, alpha).xy()).y;
}

// Measures how far the hero's screen height spreads during the second after a jump. The rates
// matter because frames and physics steps line up differently at each of them.
TEST(CameraOnTheHero, TheHeroKeepsItsHeightOnScreenThroughAJumpAtEveryFrameRate) {
    for (const int fps : {50, 60, 120, 144}) {
        GameWorld game;
        game.ground(-50, 50, 0);
        auto* hero = game.world.instantiate(TemplateRef{"Hero"}, {0, 1, 0})
                         ->getComponent<PlayerController>();
        GameObject& cam = game.world.createObject("Main Camera");
        auto* camera = cam.addComponent<Camera>();
        cam.addComponent<CameraFollow>()->FollowedObject = &hero->gameObject();
        const float dt = 1.0f / static_cast<float>(fps);
        // One second to land: the hero starts at height 1 and has to be grounded before the jump.
        game.frames(fps, dt);
        ASSERT_TRUE(hero->grounded()) << fps;
        hero->Jump();
        // Both start beyond any real pixel value, so the first frame replaces them. The smallest y
        // ends up in highest, the largest in least.
        float highest = 1e9f, least = -1e9f;
        const float top = hero->transform().position().y;
        float peak = top;
        for (int i = 0; i < fps; ++i) {
            game.frames(1, dt);
            const float y = heroScreenY(game.world, hero->gameObject(), *camera);
            highest = std::min(highest, y);
            least = std::max(least, y);
            peak = std::max(peak, hero->transform().position().y);
        }
        // Without this check a hero that stayed on the ground would pass the next one with a
        // spread of 0.
        EXPECT_GT(peak - top, 1.5f) << fps << " Hz: the hero jumped";
        EXPECT_LT(least - highest, 0.01f) << fps << " Hz: the hero juddered on screen";
    }
}

TEST_F(CameraAndParallax, LayersMoveByTheirShareOfTheCameraMotion) {
    struct Case {
        float scale, reduction, smoothing, dt;
        std::vector<float> expected; // layer x after the camera moved 10 right, from 0, 0, 0
    };
    // For a camera move of 10 the base is -10 x scale, so 5 at -0.5, and entry i moves base x (1 +
    // i x reduction). Smoothing 100 x 0.02 = 2 exceeds the whole way, yet the layers must stop at
    // their target; 10 x 0.02 covers 0.2 of 5, which is 1.
    const Case cases[] = {
        {0, 0.5f, 100, 0.02f, {0, 0, 0}},    // no scale: nothing moves
        {-0.5f, 0, 100, 0.02f, {5, 5, 5}},   // no reduction: all by the same amount
        {-0.5f, 1, 100, 0.02f, {5, 10, 15}}, // entry i moves (1 + i) times the base
        {-0.5f, 0, 10, 0.02f, {1, 1, 1}},    // smoothing x dt = 0.2 of the way
    };
    for (const auto& c : cases) {
        // A new world for each case keeps positions of the previous case out; the fixture's own
        // world plays no part here.
        TestData d;
        World w(d.root());
        GameObject& cam = w.createObject("Main Camera");
        cam.addComponent<Camera>();
        auto* p = w.createObject("Parallax").addComponent<ParallaxEffect>();
        for (int i = 0; i < 3; ++i) {
            GameObject& layer = w.createObject("Layer");
            layer.transform().setLocalPosition({0, 4, 1});
            p->backgrounds.emplace_back(&layer);
        }
        p->parallaxScale = c.scale;
        p->parallaxReductionFactor = c.reduction;
        p->smoothing = c.smoothing;
        w.runFrame(c.dt); // start: the camera position is taken
        Vec3 at = cam.transform().localPosition();
        at.x = 10;
        cam.transform().setLocalPosition(at);
        w.runFrame(c.dt);
        for (std::size_t i = 0; i < 3; ++i) {
            const Vec3 at = p->backgrounds[i]->transform().position();
            EXPECT_NEAR(at.x, c.expected[i], 1e-4) << "scale " << c.scale << " layer " << i;
            EXPECT_EQ(at.y, 4);
            EXPECT_EQ(at.z, 1);
        }
        // In the last case the layer stands at 1 of a possible 5 and must stay there: the part
        // that smoothing held back is not made up in later frames.
        w.runFrame(c.dt);
        EXPECT_NEAR(p->backgrounds[0]->transform().position().x, c.expected[0], 1e-4)
            << "a frame without camera motion leaves the layers where they are";
    }
}

TEST_F(CameraAndParallax, AnEmptyListOnlyFollowsTheCamera) {
    ParallaxEffect& p = parallax({}, -0.5f, 1, 100);
    world.runFrame(frame60);
    moveCameraAndRun(4, frame60);
    EXPECT_TRUE(p.backgrounds.empty());
    // The camera already stands at x 4 when this effect starts. Its first frame takes 4 as the
    // origin, so a move of 2 at scale -1 gives 2; measured from 0 it would be 6.
    ParallaxEffect& q = parallax({0}, -1, 0, 100);
    world.runFrame(frame60);
    moveCameraAndRun(2, frame60);
    EXPECT_NEAR(layerX(q, 0), 2, 1e-4) << "motion measured from the previous frame only";
}

} // namespace
} // namespace bb::test
