/*
 * Plays the main menu as a player would, then checks the views, the controls, the mixer, the
 * stored preferences and the scene asked for. The fixture's run() builds a world over one save
 * folder and loads the menu scene, so a second run() in a test finds what the first one stored.
 * Views change over several frames, so the tests let frames pass before they look at a changed
 * view. The static values in SaveSystem and GameManager outlive a world, which is why the fixture
 * sets them around the runs.
 */
#include "engine/audio/AudioModule.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/menus/GameManager.h"
#include "game/menus/MainMenuControl.h"
#include "game/menus/SettingsScript.h"
#include "game/progress/LevelManager.h"
#include "game/progress/SaveSystem.h"
#include "tests/support/GameWorld.h"
#include "tests/support/TestData.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace bb::test {
namespace {

/// The menu scene of the game's data over a save folder that may outlive one run.
class Menu : public ::testing::Test {
  protected:
    // Progress is held in statics as well, so whatever an earlier test left there is cleared
    // before the first run.
    void SetUp() override { SaveSystem::ResetProgress(); }
    void TearDown() override {
        // The world goes before the statics are put back, so none of its objects is left to see or
        // change them.
        world.reset();
        SaveSystem::ResetProgress();
        SaveSystem::issoundactive = 1;
        SaveSystem::musicvolume = 0;
        SaveSystem::soundvolume = 0;
    }
    /// A run of the game over the save folder: the menu, created and started.
    void run(const std::function<void(Prefs&)>& before = nullptr) {
        // The opening played earlier in the run: these runs are about the menu below it.
        GameManager::num = 1;
        // The old world is gone before the new one opens the same save folder, so two runs do not
        // share it at one time. Pointers taken from the old world, menu included, are no longer
        // valid after this.
        world.reset();
        world = gameRun(data.root() / "user");
        // Preferences are filled in before the scene loads, so the menu finds them from its first
        // frame.
        if (before) {
            before(*world->module<Prefs>());
        }
        std::string error;
        ASSERT_TRUE(world->loadBuildList(error) && world->loadScene(0, error)) << error;
        world->runFrame(frame60);
        menu = world->findObjectOfType<MainMenuControl>();
        ASSERT_NE(menu, nullptr);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            world->runFrame(frame60);
        }
    }
    // Finds a level's button even while its panel is hidden, which the erase test relies on. It
    // returns a reference, so a missing level throws and fails the test by name.
    LevelManager& level(int n) {
        for (LevelManager* b : world->findObjectsOfTypeIncludingInactive<LevelManager>()) {
            if (b->levelnum == n) {
                return *b;
            }
        }
        throw std::runtime_error("no button for level " + std::to_string(n));
    }
    // A star is lit when its image is pure white; any tint counts as unlit, and alpha is not
    // looked at. The result follows the order of the counter's children.
    std::vector<bool> lit(LevelManager& b) {
        std::vector<bool> out;
        for (GameObject* star : b.StarCounter->children()) {
            const Color c = star->getComponent<Image>()->color();
            out.push_back(c.r == 1 && c.g == 1 && c.b == 1);
        }
        return out;
    }
    // A control that is missing or hidden counts as taking no input. The name must otherwise
    // belong to a Button or a Slider, since the last line expects a Slider when there is no
    // Button.
    bool interactable(const char* name) {
        GameObject* o = world->find(name);
        if (o == nullptr) {
            return false;
        }
        if (auto* b = o->getComponent<Button>()) {
            return b->interactable();
        }
        return o->getComponent<Slider>()->interactable();
    }
    // The search passes over inactive objects, so a panel that exists but is switched off is not
    // shown.
    bool shown(const char* name) { return world->find(name) != nullptr; }
    Mixer& mixer() { return world->module<AudioModule>()->mixer(); }
    GameObject* selected() {
        return world->find("EventSystem")->getComponent<EventSystem>()->selected();
    }

    // Declared before the world and so destroyed after it. Its user folder carries the save from
    // one run() to the next.
    TestData data;
    std::unique_ptr<World> world;
    MainMenuControl* menu = nullptr;
};

TEST_F(Menu, EmptySaveOpensLevelOneOnlyWithNoStars) {
    run();
    menu->OpenLevelSelection();
    frames(1);
    LevelManager& first = level(1);
    EXPECT_FALSE(first.isClosed);
    EXPECT_EQ(first.gameObject().getComponentInChildren<Text>()->text(), "1");
    EXPECT_TRUE(first.gameObject().getComponent<Button>()->interactable());
    EXPECT_EQ(lit(first), (std::vector<bool>{false, false, false}));
    // A closed level shows it in four ways: the lock is on, the number is blank, the button takes
    // no press and the star counter is fully transparent.
    for (int n = 2; n <= 10; ++n) {
        LevelManager& b = level(n);
        EXPECT_TRUE(b.isClosed) << n;
        EXPECT_TRUE(b.Lock->activeSelf()) << n;
        EXPECT_EQ(b.gameObject().getComponentInChildren<Text>()->text(), "") << n;
        EXPECT_FALSE(b.gameObject().getComponent<Button>()->interactable()) << n;
        EXPECT_EQ(b.StarCounter->getComponent<CanvasGroup>()->alpha(), 0.0f) << n;
    }
}

TEST_F(Menu, ALevelFinishedWithTwoStarsLightsTwoAndOpensTheNext) {
    // Stars and opened levels are stored under separate keys ending in the level's number. Level 3
    // gets stars but no opening, so the stars alone must not unlock it.
    run([](Prefs& p) {
        p.setInt("LevelStars_1", 2);
        p.setInt("IsLevelActive_2", 1);
        p.setInt("LevelStars_3", 3); // stored for a locked level: not shown
    });
    menu->OpenLevelSelection();
    frames(1);
    // Stars fill from the first child on, so two stars give lit, lit, unlit.
    EXPECT_EQ(lit(level(1)), (std::vector<bool>{true, true, false}));
    EXPECT_FALSE(level(2).isClosed);
    // An opened level that has not been finished shows its counter with no star lit.
    EXPECT_EQ(lit(level(2)), (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(level(3).isClosed);
    EXPECT_EQ(level(3).StarCounter->getComponent<CanvasGroup>()->alpha(), 0.0f);
}

TEST_F(Menu, EachViewShowsItsPanelAndOnlyItsControlsTakeInput) {
    struct Case {
        const char* view;
        // Plain function pointers are enough, because the lambdas in the table capture nothing.
        void (*open)(MainMenuControl&);
        void (*close)(MainMenuControl&);
        const char* panel;
        const char* control;
        // This can differ from the control checked: the level view selects the first level, while
        // its back button is the one tested for input.
        const char* selectedOnOpen;
    };
    const Case cases[] = {
        {"levels", [](MainMenuControl& m) { m.OpenLevelSelection(); },
         [](MainMenuControl& m) { m.CloseLevelSelection(); }, "LevelPanel", "Button_BackLevels",
         "Button_Level1"},
        {"info", [](MainMenuControl& m) { m.OpenInfo(); },
         [](MainMenuControl& m) { m.CloseInfo(); }, "InfoPanel", "Button_BackInfo",
         "Button_BackInfo"},
        {"settings", [](MainMenuControl& m) { m.OpenSettings(); },
         [](MainMenuControl& m) { m.CloseSettings(); }, "SettingsPanel", "MusicSlider",
         "MusicSlider"},
    };
    const char* panels[] = {"LevelPanel", "InfoPanel", "SettingsPanel"};
    run();
    EXPECT_EQ(menu->view(), "main");
    EXPECT_EQ(selected(), world->find("Button_Play"));
    for (const Case& c : cases) {
        c.open(*menu);
        // Enough frames for the change of view to finish, so that panels and input are checked at
        // rest and not halfway.
        frames(30);
        EXPECT_EQ(menu->view(), c.view);
        for (const char* panel : panels) {
            // Compared in both directions: the view's own panel must show and the other two must
            // not.
            EXPECT_EQ(shown(panel), std::string(panel) == c.panel) << c.view << ": " << panel;
        }
        EXPECT_TRUE(interactable(c.control)) << c.view;
        EXPECT_FALSE(interactable("Button_Play")) << c.view;
        EXPECT_FALSE(interactable("Button_Quit")) << c.view;
        EXPECT_EQ(selected(), world->find(c.selectedOnOpen)) << c.view;
        c.close(*menu);
        frames(30);
        EXPECT_EQ(menu->view(), "main");
        for (const char* panel : panels) {
            EXPECT_FALSE(shown(panel)) << c.view << ": " << panel;
        }
        EXPECT_TRUE(interactable("Button_Play")) << c.view;
        EXPECT_TRUE(interactable("Button_Settings")) << c.view;
        // Closing gives the selection back to the play button, so keys and gamepad go on from
        // there.
        EXPECT_EQ(selected(), world->find("Button_Play")) << c.view;
    }
}

TEST_F(Menu, ASecondClickOrACloseFromTheMainViewChangesNothing) {
    run();
    menu->OpenSettings();
    menu->OpenSettings(); // same frame
    frames(5);
    menu->OpenSettings(); // in the transition
    menu->OpenInfo();     // no change between two secondary views
    frames(30);
    menu->OpenSettings(); // in the view's own state
    // Three extra requests for settings and one for info came in at different stages, and the view
    // is still the one asked for first.
    EXPECT_EQ(menu->view(), "settings");
    EXPECT_FALSE(shown("InfoPanel"));
    menu->CloseSettings();
    frames(30);
    menu->CloseSettings(); // already back on the main view
    menu->CloseInfo();
    frames(30);
    EXPECT_TRUE(interactable("Button_Play"));
    EXPECT_TRUE(interactable("Button_Info"));
    EXPECT_FALSE(world->find("Button_BackSettings") != nullptr);
}

TEST_F(Menu, EscapeGoesBackAndEnterPressesTheSelectedButton) {
    run();
    Input& input = *world->module<Input>();
    InputScript script;
    std::string error;
    // Times are in seconds, and each key is held for 0.05 s, which is three frames.
    ASSERT_TRUE(parseInputScript("0.10 key return down\n0.15 key return up\n"
                                 "0.80 key escape down\n0.85 key escape up\n"
                                 "1.20 key down down\n1.25 key down up\n"
                                 "1.50 key return down\n1.55 key return up\n",
                                 "menu keys", script, error))
        << error;
    input.playScript(std::move(script));
    // The checks fall between the scripted keys: 30 frames are 0.5 s, after the first return; 72
    // are 1.2 s, after escape; 102 are 1.7 s, after down and the second return.
    frames(30);
    EXPECT_EQ(menu->view(), "levels");
    frames(42);
    EXPECT_EQ(menu->view(), "main");
    frames(30);
    EXPECT_EQ(menu->view(), "settings") << "down from play is settings";
}

TEST_F(Menu, TheMusicSliderReachesTheMixerAndTheStore) {
    run();
    menu->OpenSettings();
    frames(1);
    Slider& music = *world->find("MusicSlider")->getComponent<Slider>();
    EXPECT_EQ(music.minValue(), SaveSystem::quietestDb);
    EXPECT_EQ(music.maxValue(), 0.0f);
    // No frame runs between this and the checks, so moving the slider must reach the mixer and the
    // store within the call.
    music.setValue(-24);
    float db = 0;
    ASSERT_TRUE(mixer().getFloat("volMusic", db));
    EXPECT_EQ(db, -24.0f);
    EXPECT_EQ(world->module<Prefs>()->getFloat("MusicLevel", 0), -24.0f);
    world->find("SoundSlider")->getComponent<Slider>()->setValue(-80);
    ASSERT_TRUE(mixer().getFloat("volSounds", db));
    EXPECT_EQ(db, -80.0f);
    // Computed plainly, -80 dB would leave a gain of 0.0001. An exact 0 means the bottom of the
    // slider is treated as silence.
    EXPECT_EQ(mixer().groupGain(AudioGroup::Sounds), 0.0f) << "the bottom is silent";

    // A second run over the same folder gets a new mixer, so the level read from it must have been
    // set again when the menu started.
    run();
    EXPECT_EQ(SaveSystem::musicvolume, -24.0f);
    ASSERT_TRUE(mixer().getFloat("volMusic", db));
    EXPECT_EQ(db, -24.0f) << "the menu restores the saved music level";
}

TEST_F(Menu, TheOffButtonSilencesEverythingAndTheNextRunStaysSilent) {
    run();
    EXPECT_EQ(mixer().listenerVolume(), 1.0f);
    EXPECT_TRUE(world->find("Button_SoundOff") == nullptr) << "settings hidden";
    menu->OpenSettings();
    frames(1);
    EXPECT_TRUE(interactable("Button_SoundOff"));
    EXPECT_FALSE(interactable("Button_SoundOn"));
    world->find("Button_SoundOff")->getComponent<Button>()->press();
    EXPECT_EQ(mixer().listenerVolume(), 0.0f);
    // The default of -1 keeps a stored 0 apart from a key that was never written.
    EXPECT_EQ(world->module<Prefs>()->getInt("IsSoundActive", -1), 0);
    // The button for the present state is the one switched off: with the sound off, On can be
    // pressed and Off cannot.
    EXPECT_TRUE(interactable("Button_SoundOn"));
    EXPECT_FALSE(interactable("Button_SoundOff"));

    SaveSystem::issoundactive = 1; // a new process starts with the defaults
    run();
    // The static was set back to 1 above, so the silence can come only from the 0 in the store,
    // and before settings are opened.
    EXPECT_EQ(mixer().listenerVolume(), 0.0f);
    menu->OpenSettings();
    frames(1);
    EXPECT_TRUE(interactable("Button_SoundOn"));
    world->find("Button_SoundOn")->getComponent<Button>()->press();
    EXPECT_EQ(mixer().listenerVolume(), 1.0f);
    EXPECT_EQ(world->module<Prefs>()->getInt("IsSoundActive", -1), 1);
}

TEST_F(Menu, ErasingAsksFirstThenShowsTheErasedProgressAtOnce) {
    run([](Prefs& p) {
        p.setInt("LevelStars_1", 3);
        p.setInt("IsLevelActive_2", 1);
    });
    // The level panel is shown once before erasing, so its buttons have already taken in the old
    // progress. The checks at the end then prove that they are refreshed, not merely read for the
    // first time.
    menu->OpenLevelSelection();
    frames(30);
    menu->CloseLevelSelection();
    frames(30);
    menu->OpenSettings();
    frames(30);
    // A setting that is not progress, changed here so that the test can see it survive the
    // erasing.
    world->find("MusicSlider")->getComponent<Slider>()->setValue(-30);
    world->find("Button_Erase")->getComponent<Button>()->press();
    EXPECT_TRUE(shown("EraseConfirm"));
    EXPECT_EQ(selected(), world->find("Button_EraseNo")) << "the safe answer is selected";
    // While the question is open the view behind it takes no input, so the player cannot leave
    // settings without answering.
    EXPECT_FALSE(interactable("Button_BackSettings"));
    EXPECT_EQ(world->module<Prefs>()->getInt("LevelStars_1", 0), 3) << "nothing erased yet";
    world->find("Button_EraseNo")->getComponent<Button>()->press();
    EXPECT_FALSE(shown("EraseConfirm"));
    EXPECT_EQ(world->module<Prefs>()->getInt("LevelStars_1", 0), 3);
    EXPECT_TRUE(interactable("Button_BackSettings"));

    world->find("Button_Erase")->getComponent<Button>()->press();
    world->find("Button_EraseYes")->getComponent<Button>()->press();
    Prefs& store = *world->module<Prefs>();
    // The keys are removed, not set to zero, so the store looks as it does for a new player.
    EXPECT_FALSE(store.hasKey("LevelStars_1"));
    EXPECT_FALSE(store.hasKey("IsLevelActive_2"));
    EXPECT_EQ(store.getFloat("MusicLevel", 0), -30.0f) << "the settings stay";
    // No frame has run since the answer and the level panel is hidden, yet its buttons must
    // already show the empty progress.
    EXPECT_EQ(level(1).starnumbers, 0);
    EXPECT_EQ(lit(level(1)), (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(level(2).isClosed);
    EXPECT_TRUE(level(2).Lock->activeSelf());
    menu->CloseSettings();
    frames(30);
    EXPECT_TRUE(interactable("Button_Play"));
}

TEST_F(Menu, LevelButtonsLoadLevelOneThroughTheStoryAndOthersWithTheLoadingScreen) {
    run([](Prefs& p) { p.setInt("IsLevelActive_7", 1); });
    menu->OpenLevelSelection();
    frames(1);
    level(1).OpenLevel();
    // Level 1 asks for scene 11, the story, which leads into the level by itself. Level 7 below
    // asks for the scene of its own number.
    EXPECT_EQ(world->lastSceneRequest(), 11);
    EXPECT_EQ(world->find("Loading_UI"), nullptr);
    // No frame has run since the first request, so the menu is still loaded and the later request
    // replaces the earlier one.
    level(7).OpenLevel();
    EXPECT_EQ(world->lastSceneRequest(), 7);
    EXPECT_NE(world->find("Loading_UI"), nullptr);
}

} // namespace
} // namespace bb::test
