/*
 * Walks a hero off a ledge into water and checks the splash, its sound, the death and the camera.
 * Pool builds the scene and starts the walk, and the test then advances one frame at a time,
 * catching the first splash and the camera's height at death. More frames after the loop give the
 * splash time to remove itself.
 */
#include "engine/audio/Audio.h"
#include "engine/render/Camera.h"
#include "game/player/CameraFollow.h"
#include "game/player/PlayerController.h"
#include "tests/support/GameWorld.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace bb::test {
namespace {

/// The hero walks off a ledge into a pool of water below, with the level's camera on it.
struct Pool {
    Pool() {
        game.ground(-10, 0, 0);
        water = game.world.instantiate(TemplateRef{"DeathZone_Water"}, {3, -4, 0});
        hero = game.world.instantiate(TemplateRef{"Hero"}, {-1, 0.5f, 0})
                   ->getComponent<PlayerController>();
        GameObject& cam = game.world.createObject("Main Camera");
        cam.addComponent<Camera>();
        cam.addComponent<CameraFollow>()->FollowedObject = &hero->gameObject();
        camera = &cam;
        // Ten frames pass without input, so hero and camera have started before the walk begins.
        game.frames(10);
        hero->horizontal_axis = 1;
    }
    GameWorld game;
    Ref<GameObject> water;
    Ref<PlayerController> hero;
    GameObject* camera = nullptr;
};

TEST(WaterDeath, ASplashAndItsSoundAtTheSurfaceAndTheCameraDoesNotSinkAfterTheHero) {
    Pool p;
    float cameraAtDeath = 0;
    int framesDead = 0;
    Ref<GameObject> splash;
    bool splashSeen = false;
    bool splashSounded = false;
    // Ends after 30 frames seen dead. The limit of 180 stops the loop for a hero who never dies,
    // and the framesDead check below then fails.
    for (int i = 0; i < 180 && framesDead < 30; ++i) {
        p.game.frames(1);
        if (!splashSeen) {
            splash = p.game.world.find("WaterSplash");
            splashSeen = static_cast<bool>(splash);
            if (splashSeen) {
                const Vec3 at = splash->transform().position();
                // The pool is centred on y = -4 and half its height is 0.75, so the surface lies
                // at -3.25.
                EXPECT_NEAR(at.y, -4 + 0.75f, 0.15f) << "on the surface of the 1.5 high pool";
                EXPECT_GT(at.x, 1.5f);
                EXPECT_LT(at.x, 4.6f);
                // The sound is looked for in the frame in which the splash is first found, and in
                // no later one.
                for (const auto& voice : Audio::mixer(p.game.world)->voices()) {
                    splashSounded = splashSounded || voice.clip == "splash";
                }
            }
        }
        if (p.hero->death_state()) {
            // The counter is zero just once, so the reference height is taken in the first dead
            // frame and later frames compare with it.
            if (framesDead++ == 0) {
                cameraAtDeath = p.camera->transform().position().y;
            }
            EXPECT_GE(p.camera->transform().position().y, cameraAtDeath - 1e-4f)
                << "the camera followed the hero under water";
        }
    }
    EXPECT_GT(framesDead, 0) << "the hero drowned";
    EXPECT_TRUE(splashSeen) << "a splash where the hero met the water";
    EXPECT_TRUE(splashSounded);
    p.game.frames(30);
    EXPECT_FALSE(splash) << "the splash removes itself";
}

} // namespace
} // namespace bb::test
