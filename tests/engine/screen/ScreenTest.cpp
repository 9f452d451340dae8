/*
 * Checks the services a game asks of its screen: opening web addresses, quitting, orientation and
 * screenshots. The first fixture replaces the platform's address opener with one that records, so
 * a test can tell an opened address from a refused or merely logged one. The second gives the
 * world a render module that draws into a memory surface, because a screenshot is requested first
 * and written when the frame has been drawn. Failures show in the return value and as a log line,
 * and the tests look at both.
 */
#include "engine/screen/Screen.h"

#include "engine/render/RenderModule.h"
#include "tests/engine/render/RenderFixtures.h"

#include <SDL.h>
#include <SDL_image.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace bb::test {
namespace {

class ScreenServices : public ::testing::Test {
  protected:
    /// Screen services that record what they would hand to the browser.
    Screen& screen(bool windowed) {
        auto made = std::make_unique<Screen>(world, data.root() / "user", windowed);
        made->setUrlOpener([this](const std::string& address, std::string&) {
            opened.push_back(address);
            return true;
        });
        // Taken before the move; it stays good because the world then owns the same object.
        Screen& ref = *made;
        world.addModule(std::move(made));
        return ref;
    }

    // Declared before world, whose initializer reads data.root(): members are built in the order
    // of declaration.
    TestData data;
    World world{data.root()};
    std::vector<std::string> opened;
};

TEST_F(ScreenServices, OpensOnlyWebAddressesAndRefusesTheRestByName) {
    struct Case {
        const char* address;
        bool opens;
    };
    // Accepted are http and https, in either letter case, with a host after the slashes. Refused
    // are other schemes, a missing scheme, an empty host, and addresses holding a space or a line
    // break.
    const Case cases[] = {
        {"https://example.org/bladebow", true},
        {"http://example.org", true},
        {"HTTPS://Example.org/page?id=1", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org/file", false},
        {"market://details?id=game", false},
        {"example.org", false},
        {"", false},
        {"https://", false},
        {"https:///path", false},
        {"https://example.org/a page", false},
        {"https://example.org/\nnext", false},
    };
    Screen& s = screen(true);
    for (const Case& c : cases) {
        // The list belongs to the fixture, so an address opened by an earlier case would still be
        // counted.
        opened.clear();
        LogWatch log;
        EXPECT_EQ(s.openUrl(c.address), c.opens) << c.address;
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << c.address;
        if (!c.opens) {
            // The log quotes the address as it was given, so the empty one shows up as two quotes
            // with nothing between.
            std::string named = "'";
            named.append(c.address).append("': refused");
            EXPECT_EQ(log.countContaining(named), 1u) << c.address;
        }
    }
}

TEST_F(ScreenServices, WithoutAWindowAddressesAreOnlyLogged) {
    Screen& s = screen(false);
    LogWatch log;
    EXPECT_FALSE(s.openUrl("https://example.org/store"));
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(log.countContaining("'https://example.org/store': no window; not opened"), 1u);
}

TEST_F(ScreenServices, APlatformThatCannotOpenTheAddressIsLogged) {
    Screen& s = screen(true);
    // Replaces the recording opener that screen() set. An opener reports failure by returning
    // false with a text in error; openUrl then returns false and logs the text.
    s.setUrlOpener([](const std::string&, std::string& error) {
        error = "no browser";
        return false;
    });
    LogWatch log;
    EXPECT_FALSE(s.openUrl("https://example.org"));
    EXPECT_EQ(log.countContaining("no browser"), 1u);
}

TEST_F(ScreenServices, QuitEndsTheApplicationAfterTheFrame) {
    Screen& s = screen(false);
    EXPECT_FALSE(world.quitRequested());
    // The request is visible at once, without a frame being run.
    s.quit();
    EXPECT_TRUE(world.quitRequested());
}

TEST_F(ScreenServices, OrientationAndTheFourFlagsAreKeptAndTellThePlatformWhatItMayUse) {
    Screen& s = screen(true);
    EXPECT_EQ(s.orientation(), ScreenOrientation::LandscapeLeft);
    for (auto o : {ScreenOrientation::Portrait, ScreenOrientation::PortraitUpsideDown,
                   ScreenOrientation::LandscapeLeft, ScreenOrientation::LandscapeRight}) {
        EXPECT_TRUE(s.autorotate(o)) << orientationName(o);
    }
    // A landscape lock, then landscape with automatic turning.
    s.setOrientation(ScreenOrientation::LandscapeLeft);
    // The flags can be changed while an orientation is fixed. They are stored, but do not show in
    // the hint until AutoRotation is set further down.
    s.setAutorotate(ScreenOrientation::LandscapeRight, false);
    s.setAutorotate(ScreenOrientation::Portrait, false);
    s.setAutorotate(ScreenOrientation::PortraitUpsideDown, false);
    s.setAutorotate(ScreenOrientation::LandscapeLeft, true);
    EXPECT_EQ(s.orientationHint(), "LandscapeLeft");
    s.setAutorotate(ScreenOrientation::LandscapeRight, true);
    EXPECT_EQ(s.orientationHint(), "LandscapeLeft") << "a fixed orientation ignores the flags";
    s.setOrientation(ScreenOrientation::AutoRotation);
    // Both portrait flags are off, so the hint lists the two directions left on, with a space
    // between.
    EXPECT_EQ(s.orientationHint(), "LandscapeLeft LandscapeRight");
    EXPECT_FALSE(s.autorotate(ScreenOrientation::Portrait));

    LogWatch log;
    // AutoRotation is a mode and not a direction, so it has no flag: setting it logs a line and
    // leaves the hint as it was, and reading it gives false.
    s.setAutorotate(ScreenOrientation::AutoRotation, false);
    EXPECT_EQ(log.countContaining("AutoRotation has no auto-rotation flag"), 1u);
    EXPECT_FALSE(s.autorotate(ScreenOrientation::AutoRotation));
    EXPECT_EQ(s.orientationHint(), "LandscapeLeft LandscapeRight");
}

TEST_F(ScreenServices, WithoutADrawingThereIsNoScreenshot) {
    Screen& s = screen(false);
    LogWatch log;
    EXPECT_TRUE(s.captureScreenshot("Screenshot1.png").empty());
    EXPECT_EQ(log.countContaining("'Screenshot1.png': no window, nothing to capture"), 1u);
    EXPECT_FALSE(std::filesystem::exists(data.root() / "user" / "Screenshot1.png"));
}

// A software renderer drawing into a surface stands in for the window.
class Screenshots : public ::testing::Test {
  protected:
    void SetUp() override {
        // SDL_Init(0) starts no subsystem; the software renderer needs no window to draw into a
        // surface. A failed ASSERT leaves SetUp early and skips the test body, but TearDown still
        // runs.
        ASSERT_EQ(SDL_Init(0), 0) << SDL_GetError();
        target = SDL_CreateRGBSurfaceWithFormat(0, 64, 36, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(target, nullptr);
        renderer = SDL_CreateSoftwareRenderer(target);
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
        world = std::make_unique<World>(data.root());
        world->addModule(std::make_unique<RenderModule>(*world, renderer));
        // Neither player nor files exists yet, so the first capture has to make both.
        auto made = std::make_unique<Screen>(*world, data.root() / "player" / "files", true);
        screen = made.get();
        world->addModule(std::move(made));
    }
    void TearDown() override {
        world.reset(); // the render module goes before its renderer
        // The renderer draws into the surface, so it goes before it. The null checks cover a SetUp
        // that stopped half way.
        if (renderer != nullptr) {
            SDL_DestroyRenderer(renderer);
        }
        if (target != nullptr) {
            SDL_FreeSurface(target);
        }
        SDL_Quit();
    }

    TestData data;
    SDL_Surface* target = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<World> world;
    Screen* screen = nullptr;
};

TEST_F(Screenshots, TheNamedFileIsWrittenInThePlayersFolderAtTheFramesEnd) {
    struct Case {
        const char* name;
        const char* file;
    };
    // A name without an extension gets .png, and one that has it in capitals is kept as it is.
    for (const Case& c :
         {Case{"Screenshot1.png", "Screenshot1.png"}, Case{"Screenshot2", "Screenshot2.png"},
          Case{"Screenshot3.PNG", "Screenshot3.PNG"}}) {
        const std::filesystem::path want = data.root() / "player" / "files" / c.file;
        // The path comes back straight away, before there is a file at it.
        EXPECT_EQ(screen->captureScreenshot(c.name), want) << c.name;
        EXPECT_FALSE(std::filesystem::exists(want)) << "what the frame shows, once it is drawn";
        world->runFrame(frame60);
        SDL_Surface* shot = IMG_Load(want.string().c_str());
        ASSERT_NE(shot, nullptr) << c.name << ": " << IMG_GetError();
        // The shot has the size of the surface drawn into, 64 x 36.
        EXPECT_EQ(shot->w, 64);
        EXPECT_EQ(shot->h, 36);
        SDL_FreeSurface(shot);
    }
}

TEST_F(Screenshots, NamesWithAFolderPartAreRefused) {
    for (const char* name : {"", "../Screenshot1.png", "shots/Screenshot1.png", "/Screenshot1.png",
                             "..", "a\\b.png"}) {
        // The refused names are the empty one, the parent folder, and those with a slash of either
        // kind. A backslash counts even where the file system would allow it in a name.
        LogWatch log;
        EXPECT_TRUE(screen->captureScreenshot(name).empty()) << name;
        EXPECT_EQ(log.countContaining("not a plain file name"), 1u) << name;
    }
    // A refused name must leave no capture waiting for the end of the frame, and the folder must
    // not be made either.
    world->runFrame(frame60);
    EXPECT_FALSE(std::filesystem::exists(data.root() / "player"));
}

} // namespace
} // namespace bb::test
