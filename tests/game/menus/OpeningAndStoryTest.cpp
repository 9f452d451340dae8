/*
 * Plays the game's opening, story and end scenes and checks which pages came up, in what order,
 * and which scene was asked for next. load() starts a new run in a given scene, frames() moves it
 * on and notes the pages, and next() gives the request that ended it. frames() stops at the first
 * scene request, so the old scene is still there to be examined, and sceneAfterRequest() then runs
 * the frame that brings in the new one. GameManager's statics outlive a world, so load() clears
 * them.
 */
#include "engine/prefs/Prefs.h"
#include "engine/ui/EventSystem.h"
#include "game/menus/GameManager.h"
#include "game/menus/MainMenuControl.h"
#include "game/menus/StoryControlScript.h"
#include "tests/support/GameWorld.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace bb::test {
namespace {

// Which page shows: the number of the one active page, 0 for none, -1 for more than one.
int pageShown(World& world) {
    int shown = 0;
    for (int n = 1; n <= StoryControlScript::pageCount; ++n) {
        GameObject* page = world.find("Page_" + std::to_string(n));
        if (page != nullptr) {
            // The first page found gives its number and a further one turns the result to -1: with
            // pages 1 and 2 both active it goes 0, 1, -1. It then stays at -1, since it is no
            // longer 0.
            shown = shown == 0 ? n : -1;
        }
    }
    return shown;
}

/// The game's own scenes in a new run: the opening not shown yet.
class Presentation : public ::testing::Test {
  public:
    void SetUp() override { Log::setEcho(false); }
    void TearDown() override { Log::setEcho(true); }

    /// A new run of the game, in the scene given.
    void load(int scene) {
        // These statics would otherwise carry over from the run before, and with num left set the
        // opening would not play.
        GameManager::num = 0;
        GameManager::instance = nullptr;
        game.reset();
        game = std::make_unique<GameWorld>();
        std::string error;
        ASSERT_TRUE(game->world.loadBuildList(error) && game->world.loadScene(scene, error))
            << error;
        // Emptied before the first frame, so that the page on show at the start is noted as the
        // first entry.
        pages.clear();
        frames(1);
    }
    /// Runs frames until a scene is asked for, noting each page as it comes up.
    void frames(int n) {
        // The count is an upper limit. Tests can pass more frames than a scene needs, because the
        // loop ends with the first request.
        for (int i = 0; i < n && !game->world.lastSceneRequest(); ++i) {
            game->frames(1);
            const int page = pageShown(game->world);
            // A page is noted when it differs from the last one noted, so a page that stands for
            // hundreds of frames gives one entry. Two pages at once are noted as -1, which makes
            // the comparison with the expected list fail.
            if (page != 0 && (pages.empty() || pages.back() != page)) {
                pages.push_back(page);
            }
        }
    }
    Input& input() { return *game->world.module<Input>(); }
    // Down and up come in separate frames and share an id, so they make one touch. Both go through
    // frames(), so a page turned by the tap is noted.
    void tap(Vec2 at) {
        input().addPointer({.id = 0, .phase = PointerPhase::Down, .position = at});
        frames(1);
        input().addPointer({.id = 0, .phase = PointerPhase::Up, .position = at});
        frames(1);
    }
    void press(const std::string& key) {
        input().pressKey(key);
        frames(1);
        input().releaseKey(key);
        frames(1);
    }
    // Scene 0 is a real answer, the menu, so -1 stands for no request.
    int next() { return game->world.lastSceneRequest().value_or(-1); }
    bool loadingScreen() { return game->world.find("Loading_UI") != nullptr; }
    // Null means either that nothing is selected or that the scene has no current event system.
    GameObject* selected() {
        EventSystem* events = EventSystem::current(game->world);
        return events != nullptr ? events->selected() : nullptr;
    }
    bool opening() { return game->world.find("Opening") != nullptr; }
    /// The frame after a load request: the new scene is in.
    int sceneAfterRequest() {
        // Goes to the game directly, because the fixture's own frames() runs none while a request
        // is pending.
        game->frames(1);
        return game->world.activeSceneIndex();
    }

    std::unique_ptr<GameWorld> game;
    std::vector<int> pages;
};

TEST_F(Presentation, TheOpeningPlaysOnTheFirstMenuVisitOfARunAndNeverAgain) {
    load(0);
    Prefs& prefs = *game->world.module<Prefs>();
    ASSERT_TRUE(opening());
    EXPECT_EQ(selected(), nullptr) << "the menu's button waits under the opening";
    // The number of stored keys is compared after the opening, to show that having seen it leaves
    // nothing in the store.
    const std::size_t stored = prefs.size();
    game->frames(60 * 9); // 9 s: the cards, then the fade over the menu
    EXPECT_TRUE(opening());
    // Twelve frames are 0.2 s, so the opening has to end between about 9 and 9.2 s.
    game->frames(12); // its animation's end hides it
    EXPECT_FALSE(opening());
    EXPECT_EQ(selected(), game->world.find("Button_Play"));
    EXPECT_EQ(prefs.size(), stored) << "what was shown is not stored";

    GameManager* manager = GameManager::instance.get();
    ASSERT_NE(manager, nullptr);
    // Unlike load(), this leaves the statics as they are, so it counts as a second visit in the
    // same run.
    game->world.requestScene(0); // back from a level
    game->frames(1);
    EXPECT_FALSE(opening()) << "removed before it is ever drawn";
    EXPECT_EQ(selected(), game->world.find("Button_Play"));
    game->frames(1);
    EXPECT_EQ(game->world.findObjectsOfType<GameManager>().size(), 1u);
    EXPECT_EQ(GameManager::instance.get(), manager) << "the first manager survives";
}

TEST_F(Presentation, AnyKeyButtonTouchOrClickSkipsTheOpeningWithoutPressingTheMenu) {
    struct Case {
        const char* what;
        std::function<void(Input&)> press;
        bool skips;
    };
    const Case cases[] = {
        {"space", [](Input& i) { i.pressKey("space"); }, true},
        {"enter", [](Input& i) { i.pressKey("return"); }, true},
        {"a letter", [](Input& i) { i.pressKey("q"); }, true},
        {"a gamepad's A", [](Input& i) { i.padButton(0, PadButton::South, true); }, true},
        {"a gamepad's start", [](Input& i) { i.padButton(0, PadButton::Start, true); }, true},
        {"a touch on the play button",
         [](Input& i) {
             i.addPointer({.id = 0, .phase = PointerPhase::Down, .position = {960, 500}});
         },
         true},
        {"a click",
         [](Input& i) {
             // A mouse click is a pointer event with the mouse's own id, so it is tried apart from
             // the touch above.
             i.addPointer({.id = PointerEvent::mouseId,
                           .phase = PointerPhase::Down,
                           .position = {960, 500}});
         },
         true},
        {"the screenshot key", [](Input& i) { i.pressKey("f2"); }, false},
        {"a modifier", [](Input& i) { i.pressKey("left shift"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load(0);
        ASSERT_TRUE(opening());
        c.press(input());
        // The press is still held in this frame: the opening must go when the key goes down,
        // without waiting for the release.
        game->frames(1);
        EXPECT_EQ(opening(), !c.skips);
        // The release and two more frames give a press that had reached the menu below time to
        // show, as another view or another scene.
        input().releaseAll();
        game->frames(2);
        EXPECT_EQ(game->world.findObjectOfType<MainMenuControl>()->view(), "main");
        EXPECT_EQ(game->world.activeSceneIndex(), 0);
        if (c.skips) {
            EXPECT_EQ(selected(), game->world.find("Button_Play"));
        }
    }
}

TEST_F(Presentation, TheStoryShowsItsThreePagesInTurnAndLeadsIntoLevelOne) {
    load(11);
    // At most 25 s. The check on the clock below wants more than 20, so the three pages must turn
    // by themselves within that window.
    frames(60 * 25);
    EXPECT_EQ(pages, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(next(), 1);
    EXPECT_TRUE(loadingScreen());
    EXPECT_GT(game->world.time().time(), 20.0) << "each page had its time";
    EXPECT_EQ(sceneAfterRequest(), 1);
}

TEST_F(Presentation, ThePlayerTurnsSkipsOrLeavesTheStory) {
    struct Case {
        const char* what;
        // Takes the fixture and not just the input, so that a case can use press() and tap(),
        // whose frames note the pages.
        std::function<void(Presentation&)> act;
        std::vector<int> pages;
        int next;
        bool loadingScreen;
    };
    const Case cases[] = {
        {"a key turns each page, the last into the level",
         [](Presentation& p) {
             // Three presses for three pages: the first two turn to pages 2 and 3, and the third
             // asks for the level.
             for (int i = 0; i < 3; ++i) {
                 p.press("space");
             }
         },
         {1, 2, 3},
         1,
         true},
        {"a tap beside the buttons turns the page",
         [](Presentation& p) {
             p.tap({600, 600});
         },
         {1, 2},
         -1,
         false},
        {"the gamepad's A turns the page",
         [](Presentation& p) {
             // Down for one frame and up for the next, like press(), but through the named button
             // and not a key.
             p.input().setScriptButton(NamedButton::AButton, true);
             p.frames(1);
             p.input().setScriptButton(NamedButton::AButton, false);
             p.frames(1);
         },
         {1, 2},
         -1,
         false},
        {"the skip button goes straight into the level",
         [](Presentation& p) {
             p.tap({1680, 92});
         },
         {1},
         1,
         true},
        {"escape goes back to the menu", [](Presentation& p) { p.press("escape"); }, {1}, 0, false},
        {"the screenshot key leaves the page alone",
         [](Presentation& p) { p.press("f2"); },
         {1},
         -1,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load(11);
        // Half a second on the first page before the player acts, far less than a page's own time,
        // so a later turn comes from the action.
        frames(30);
        c.act(*this);
        frames(30);
        EXPECT_EQ(pages, c.pages);
        // -1 here means that the story is still running after the action.
        EXPECT_EQ(next(), c.next);
        EXPECT_EQ(loadingScreen(), c.loadingScreen);
    }
}

TEST_F(Presentation, TheEndSceneGivesTheClosingWordsThenTheCreditsThenTheMenu) {
    load(12);
    // At most 35 s, while the clock must pass 25, so both pages get their time before the menu is
    // asked for.
    frames(60 * 35);
    EXPECT_EQ(pages, (std::vector<int>{1, 2}));
    EXPECT_EQ(next(), 0);
    EXPECT_FALSE(loadingScreen());
    EXPECT_GT(game->world.time().time(), 25.0);
    EXPECT_EQ(sceneAfterRequest(), 0);

    // Sooner: a key past each of its two pages, or its menu button at once.
    load(12);
    frames(30);
    press("space");
    // The second page was noted inside press(), which runs its frames through the fixture. No
    // scene may be asked for until the second press.
    EXPECT_EQ(pages, (std::vector<int>{1, 2}));
    EXPECT_EQ(next(), -1);
    press("space");
    EXPECT_EQ(next(), 0);

    load(12);
    frames(30);
    // The menu button ends the scene from its first page, without showing the credits.
    tap({1660, 92});
    EXPECT_EQ(next(), 0);
    EXPECT_FALSE(loadingScreen());
}

} // namespace
} // namespace bb::test
