/*
 * Runs the game's small device scripts against real worlds: the screenshot key, the two outside
 * links, the orientation scripts, the random start of a looping animation and the development
 * reload key. Apart from the first test, which only asks for a number from a folder, the tests add
 * a component to an object, run it and read the outcome from a module, the disk or the log. A
 * LogWatch is created before the step whose messages are counted. The screenshot fixture also
 * needs a renderer and a surface that live longer than its world.
 */
#include "engine/animation/Animator.h"
#include "engine/input/Input.h"
#include "engine/platform/Runner.h"
#include "engine/render/RenderModule.h"
#include "engine/screen/Screen.h"
#include "game/GameComponents.h"
#include "game/menus/ExternalLinks.h"
#include "game/menus/GameScreenOrientationControlScript.h"
#include "game/menus/RandomStartTime.h"
#include "game/menus/Reset.h"
#include "game/menus/TakeScreenhot.h"
#include "game/menus/mainaspect.h"
#include "tests/engine/render/RenderFixtures.h"
#include "tests/support/GameWorld.h"

#include <SDL.h>
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace bb::test {
namespace fs = std::filesystem;
namespace {

// The next number is one past the highest match, not one past the count of files: 1, 7 and 3 give
// 8, although three files would suggest 4.
TEST(TakeScreenhotTest, TheNextNumberFollowsTheHighestScreenshotAlreadyInTheFolder) {
    struct Case {
        const char* what;
        std::vector<const char*> files;
        int next;
    };
    // A name counts only as "Screenshot", plain digits and ".png", in that exact case. The near
    // misses in the fourth row, among them a minus sign, a space, an exponent and a ten-digit
    // number, all leave the answer at 1. Zeros in front are harmless: 009 is read as 9, so 10
    // follows.
    const Case cases[] = {
        {"an empty folder", {}, 1},
        {"one after another", {"Screenshot1.png", "Screenshot2.png", "Screenshot3.png"}, 4},
        {"gaps are not filled", {"Screenshot1.png", "Screenshot7.png", "Screenshot3.png"}, 8},
        {"names that are not the game's",
         {"Screenshot.png", "Screenshotx.png", "screenshot5.png", "Screenshot5.jpg",
          "Screenshot5.png.tmp", "Screenshot-6.png", "Screenshot 7.png", "MyScreenshot8.png",
          "Screenshot1e3.png", "Screenshot1234567890.png", "prefs.json"},
         1},
        {"the game's among others", {"Screenshot.png", "Screenshot12.png", "notes.txt"}, 13},
        {"leading zeros read as the number", {"Screenshot009.png"}, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each row, so the files of one row cannot raise the number expected in
        // the next.
        TestData folder;
        for (const char* f : c.files) {
            // The files are empty because the name alone decides the number.
            folder.write(f, "");
        }
        EXPECT_EQ(TakeScreenhot::nextNumber(folder.root()), c.next);
    }
    // A folder that does not exist counts as empty instead of failing. The temporary TestData
    // lives until the end of the statement, so its root is still there during the call.
    EXPECT_EQ(TakeScreenhot::nextNumber(TestData().root() / "not made yet"), 1);
}

// A software renderer drawing into a surface stands in for the window.
class ScreenshotKey : public ::testing::Test {
  protected:
    void SetUp() override {
        registerEngineComponents();
        registerGameComponents();
        // With no flags SDL starts no subsystem. Surfaces and the software renderer work without a
        // video device, so the fixture needs no display.
        ASSERT_EQ(SDL_Init(0), 0) << SDL_GetError();
        target = SDL_CreateRGBSurfaceWithFormat(0, 64, 36, 32, SDL_PIXELFORMAT_RGBA32);
        // The renderer draws straight into target, so the surface has to stay alive for as long as
        // the renderer does.
        renderer = SDL_CreateSoftwareRenderer(target);
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
        world = std::make_unique<World>(data.root());
        world->addModule(std::make_unique<RenderModule>(*world, renderer));
        // The screen gets the same folder that files() lists, which is how the pictures end up
        // where the tests look for them.
        world->addModule(std::make_unique<Screen>(*world, folder(), true));
        world->addModule(std::make_unique<Input>(*world));
        world->createObject("DeviceUtilities").addComponent<TakeScreenhot>();
    }
    // The order matters: the world goes first because its RenderModule uses the renderer, then the
    // renderer because it draws into the surface, then the surface, and SDL last.
    void TearDown() override {
        world.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(target);
        SDL_Quit();
    }
    fs::path folder() const { return data.root() / "player"; }
    // One whole press takes two frames, one with the key down and one with it up. Without the
    // release the next call would not be a new press.
    void pressF2() {
        world->module<Input>()->pressKey("f2");
        world->runFrame(frame60);
        world->module<Input>()->releaseKey("f2");
        world->runFrame(frame60);
    }
    // A sorted set makes the comparison independent of the order in which the directory is read.
    // The iterator throws when the folder does not exist, so call this after a picture or a file
    // has been put there.
    std::set<std::string> files() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder())) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    TestData data;
    SDL_Surface* target = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<World> world;
};

TEST_F(ScreenshotKey, EachPressWritesTheNextNumberAndNothingEarlierIsWrittenOver) {
    // Watches the whole test, so the count at the end covers the presses of all three parts.
    LogWatch log;
    for (int i = 0; i < 3; ++i) {
        pressF2();
    }
    EXPECT_EQ(files(),
              (std::set<std::string>{"Screenshot1.png", "Screenshot2.png", "Screenshot3.png"}));

    // The next scene's key (a new instance) goes on after them, and after a file put there
    // meanwhile.
    data.write("player/Screenshot7.png", "kept");
    world->destroy(*world->find("DeviceUtilities"));
    // A frame passes between destroying the old key and adding the new one, so that the old one
    // has no part in the next press.
    world->runFrame(frame60);
    world->createObject("NextScene").addComponent<TakeScreenhot>();
    pressF2();
    EXPECT_TRUE(files().count("Screenshot8.png"));
    // "kept" is four bytes long, so an unchanged size shows that no picture was written over the
    // file.
    EXPECT_EQ(fs::file_size(folder() / "Screenshot7.png"), 4u);

    // Two keys in one scene: still one picture a press.
    world->createObject("Another").addComponent<TakeScreenhot>();
    // The highest number is now 8, so two presses must give 9 and 10. A picture from each of the
    // two keys would have gone on to 12.
    pressF2();
    pressF2();
    EXPECT_TRUE(files().count("Screenshot10.png"));
    EXPECT_FALSE(files().count("Screenshot11.png"));
    // One log line for each picture: three, then one, then two make six.
    EXPECT_EQ(log.countContaining("screenshot: "), 6u) << ::testing::PrintToString(log.lines());
}

TEST(ExternalLinksTest, OpensItsTwoAddressesFromTheSceneAndRefusesAnythingButWebPages) {
    registerGameComponents();
    struct Case {
        const char* address;
        bool opens;
        // The text expected in the log, looked at only for an address that must not open.
        const char* logged;
    };
    const Case cases[] = {
        {"https://bladebow.example.com/community", true, ""},
        {"http://bladebow.example.com/store", true, ""},
        {"file:///home/player/.bashrc", false, "refused: only http and https"},
        {"javascript:alert(1)", false, "refused: only http and https"},
        {"market://details?id=bladebow", false, "refused: only http and https"},
        {"", false, "field 'socialPage' holds no address"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        TestData data;
        World world(data.root());
        auto screen = std::make_unique<Screen>(world, data.root() / "user", true);
        std::vector<std::string> opened;
        // Stands in for the browser: it records the address and reports success, so nothing is
        // opened on the machine running the tests.
        screen->setUrlOpener([&opened](const std::string& address, std::string&) {
            opened.push_back(address);
            return true;
        });
        // The opener has to be set before this line, since the local pointer is empty once the
        // world owns the screen.
        world.addModule(std::move(screen));
        auto* links = world.createObject("Links").addComponent<ExternalLinks>();
        links->socialPage = c.address;
        links->storePage = "https://bladebow.example.com/store";
        LogWatch log;
        links->OpenFacebookPage();
        links->OpenGooglePlayPage();
        // The store page is a good address in each row and is asked for second, so it must open
        // even after the first was refused. A refused row therefore expects one address, an
        // accepted row two, in call order.
        std::vector<std::string> expected;
        if (c.opens) {
            expected.push_back(c.address);
        }
        expected.push_back(links->storePage);
        EXPECT_EQ(opened, expected);
        if (!c.opens) {
            EXPECT_EQ(log.countContaining(c.logged), 1u);
        }
    }
}

TEST(OrientationTest, TheLandscapeLockAndTheLandscapeTurningSetTheScreenAndSayWhenItCannotTurn) {
    GameWorld game;
    Screen& screen = Screen::of(game.world);
    LogWatch log;
    game.world.createObject("Lock").addComponent<GameScreenOrientationControlScript>();
    // The script does its work in the first frame after it is added.
    game.frames(1);
    EXPECT_EQ(screen.orientation(), ScreenOrientation::LandscapeLeft);
    EXPECT_TRUE(screen.autorotate(ScreenOrientation::LandscapeLeft));
    for (auto o : {ScreenOrientation::LandscapeRight, ScreenOrientation::Portrait,
                   ScreenOrientation::PortraitUpsideDown}) {
        EXPECT_FALSE(screen.autorotate(o)) << orientationName(o);
    }
    EXPECT_EQ(screen.orientationHint(), "LandscapeLeft");

    // Portrait is switched on by hand so that the false expected below must come from the second
    // script and cannot be a leftover of the lock.
    screen.setAutorotate(ScreenOrientation::Portrait, true);
    game.world.createObject("Turning").addComponent<mainaspect>();
    game.frames(1);
    EXPECT_EQ(screen.orientation(), ScreenOrientation::AutoRotation);
    EXPECT_FALSE(screen.autorotate(ScreenOrientation::Portrait));
    EXPECT_FALSE(screen.autorotate(ScreenOrientation::LandscapeRight)) << "left as the lock set";
    EXPECT_EQ(screen.orientationHint(), "LandscapeLeft");

    // Both scripts ask for an orientation, so a platform that cannot turn logs the message twice,
    // and one that can logs nothing.
    const std::size_t said = log.countContaining("a desktop window does not turn");
    EXPECT_EQ(said, Screen::orientationReachesThePlatform() ? 0u : 2u);
}

// Copies of a looping animation start at their own speeds and phases, on the layer named.
TEST(RandomStartTimeTest, CopiesOfOneLoopRunAtTheirOwnSpeedAndPhaseOnTheirLayer) {
    TestData data;
    // Each layer has a single looping state, so the state names tell the layers apart: index 0
    // plays Idle and index 1 plays Pulse.
    data.write("animators/glow.json", R"({"layers": [
        {"name": "Base", "states": [{"name": "Idle", "loop": true}]},
        {"name": "Glow", "states": [{"name": "Pulse", "loop": true}]}]})");
    registerEngineComponents();
    registerGameComponents();
    World world(data.root(), 3);
    std::string error;
    const auto glow = world.data().assets().load<AnimatorController>("animators/glow.json", error);
    ASSERT_TRUE(glow) << error;
    std::vector<Animator*> animators;
    for (int i = 0; i < 6; ++i) {
        GameObject& o = world.createObject("Glow");
        auto* animator = o.addComponent<Animator>();
        animator->setController(glow);
        o.addComponent<RandomStartTime>()->_layerIndex = 1;
        animators.push_back(animator);
    }
    LogWatch log;
    // A frame of no length lets the scripts start without moving the animations on. The base layer
    // can then be compared with exactly 0, and the phases read below are the ones the script
    // chose.
    world.runFrame(0);
    // Equal values fall together in a set, so the sizes at the end match the six animators only if
    // no two share a speed or a phase.
    std::set<float> speeds, phases;
    for (Animator* a : animators) {
        EXPECT_GE(a->speed(), 1.0f);
        EXPECT_LE(a->speed(), 2.0f);
        EXPECT_EQ(a->currentStateName(1), "Pulse");
        EXPECT_EQ(a->currentStateName(0), "Idle");
        EXPECT_EQ(a->normalizedTime(0), 0.0f) << "the base layer is left alone";
        EXPECT_GE(a->normalizedTime(1), 0.0f);
        EXPECT_LE(a->normalizedTime(1), 3.0f);
        speeds.insert(a->speed());
        phases.insert(a->normalizedTime(1));
    }
    EXPECT_EQ(speeds.size(), animators.size());
    EXPECT_EQ(phases.size(), animators.size());
    // The message is built only on failure, when there is at least one line for front() to return.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

// R reloads the scene on show only where the development keys are on: never for a player.
TEST(ResetTest, TheReloadKeyWorksOnlyWithTheDevelopmentKeysOn) {
#ifdef NDEBUG
    // This has to come before the loop, which overwrites the flag.
    EXPECT_FALSE(Reset::developmentKeys) << "a release build starts with the key off";
#endif
    // The flag is static and shared by the whole test process, so its value is kept here and put
    // back after the loop.
    const bool before = Reset::developmentKeys;
    // Every scene has the key, through its event system.
    for (int scene : {0, 1, 11, 12}) {
        for (bool on : {false, true}) {
            SCOPED_TRACE(std::to_string(scene) +
                         (on ? ": development keys on" : ": a player's run"));
            Reset::developmentKeys = on;
            GameWorld game;
            std::string error;
            ASSERT_TRUE(game.world.loadBuildList(error) && game.world.loadScene(scene, error))
                << error;
            // One frame before the key goes down, so that the scene's objects have started and can
            // see the press.
            game.frames(1);
            game.world.module<Input>()->pressKey("r");
            game.frames(1);
            // An optional keeps "scene 0 was asked for" apart from "nothing was asked for".
            // Loading the scene above does not count as a request, or a player's run could not end
            // with nullopt.
            EXPECT_EQ(game.world.lastSceneRequest(), on ? std::optional<int>(scene) : std::nullopt);
        }
    }
    Reset::developmentKeys = before;

    const char* plain[] = {"bladebow"};
    const char* dev[] = {"bladebow", "--dev-keys"};
    RunOptions options;
    std::string error;
    // The count includes the program's name, so 1 means no options were given. The same options
    // object is parsed into again below and must change from false to true.
    ASSERT_TRUE(parseRunOptions(1, plain, options, error));
    EXPECT_FALSE(options.devKeys);
    ASSERT_TRUE(parseRunOptions(2, dev, options, error));
    EXPECT_TRUE(options.devKeys);
}

} // namespace
} // namespace bb::test
