/*
 * Tests choosing a language with the menu's selector and with the one in a level's pause panel,
 * and how each choice is stored and read back. The Languages fixture can start the game several
 * times over one data folder, resetting the static language in between, so a later run sees what
 * an earlier one saved. Tests press a selector, then compare the current language, the button, the
 * labels and the stored value. The menu's cycle order and the selector position in scene data are
 * tested without the fixture.
 */
#include "engine/l10n/Localisation.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/localisation/AccessToLanguage.h"
#include "game/localisation/AccessToLanguage2.h"
#include "game/localisation/SetText.h"
#include "game/progress/SaveSystem.h"
#include "tests/support/GameWorld.h"
#include "tests/support/TestData.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>

namespace bb::test {
namespace {

/// Runs of the game over one save folder, so that what a run stores the next one reads.
class Languages : public ::testing::Test {
  protected:
    // gamelanguage is static and outlives the world, so it is put back for the tests that follow
    // in the same process. The world goes first, so that nothing it does while closing can change
    // the value afterwards.
    void TearDown() override {
        world.reset();
        SaveSystem::gamelanguage = "EN";
    }
    /// A fresh start of the game (the static fields as a new process has them) on `scene`.
    void run(int scene, const std::function<void(Prefs&)>& before = nullptr) {
        // The previous run has to end before the new one opens the folder, because closing a world
        // writes its preferences out.
        world.reset();
        SaveSystem::gamelanguage = "EN";
        world = gameRun(data.root() / "user");
        // Runs once the preferences exist but before a scene is loaded, so a choice planted here
        // is there when the scene's components start.
        if (before) {
            before(prefs());
        }
        addLevelSceneLoader(*world);
        std::string error;
        // `scene` is an index into the build list, so the list is loaded first. If that fails,
        // loadScene() is skipped and `error` keeps the first message.
        ASSERT_TRUE(world->loadBuildList(error) && world->loadScene(scene, error)) << error;
        world->runFrame(frame60);
    }
    void seconds(float s) {
        // Rounds the time up to whole frames.
        for (float t = 0; t < s; t += frame60) {
            world->runFrame(frame60);
        }
    }
    Prefs& prefs() { return *world->module<Prefs>(); }
    const std::string& language() { return Localisation::of(*world)->language(); }
    std::string shown(const char* label) {
        // A missing object gives a text such as "(no Text_Play)", which fails the comparison
        // readably instead of dereferencing null.
        GameObject* o = world->find(label);
        return o != nullptr ? o->getComponent<Text>()->text() : "(no " + std::string(label) + ")";
    }
    std::string buttonLabel(Component& selector) {
        return selector.gameObject().getComponentInChildren<Text>()->text();
    }
    /// Every active label shows its key's text in the current language.
    void expectEveryLabelIn(const std::string& code) {
        // The name of a label's object is its text key. A key without a text would still pass the
        // first comparison, because label and store agree on the fallback, so the second one looks
        // for the fallback's words.
        Localisation& store = *Localisation::of(*world);
        int checked = 0;
        for (SetText* label : world->findObjectsOfType<SetText>()) {
            const std::string& key = label->gameObject().name();
            EXPECT_EQ(label->gameObject().getComponent<Text>()->text(), store.text(key))
                << code << " " << key;
            EXPECT_EQ(store.text(key).find("No Text"), std::string::npos) << code << " " << key;
            ++checked;
        }
        // Without a minimum count the loop would pass on a scene in which no label was found.
        EXPECT_GT(checked, 3);
    }

    TestData data;
    std::unique_ptr<World> world;
};

TEST(MenuLanguageCycle, GoesAzEnRuAndCarriesGermanOnToRussian) {
    // No row leads to DE, so German is not a stop of this cycle, yet a stored DE still moves on to
    // RU. An unknown or empty code goes to AZ.
    const struct {
        const char* from;
        const char* next;
    } rows[] = {{"AZ", "EN"}, {"EN", "RU"}, {"RU", "AZ"}, {"DE", "RU"}, {"XX", "AZ"}, {"", "AZ"}};
    for (const auto& r : rows) {
        EXPECT_EQ(AccessToLanguage::nextLanguage(r.from), r.next) << r.from;
    }
}

TEST_F(Languages, TheMenuStartsInEnglishAndStoresIt) {
    run(0);
    auto* selector = world->findObjectOfType<AccessToLanguage>();
    ASSERT_NE(selector, nullptr);
    // The menu applies its stored choice 0.1 s after the start, so the wait has to be longer than
    // that.
    seconds(0.15f);
    EXPECT_EQ(buttonLabel(*selector), "EN");
    EXPECT_EQ(shown("Text_Play"), "Play");
    EXPECT_EQ(prefs().getString(SaveKeys::GameLanguage), "EN");
    expectEveryLabelIn("EN");
}

TEST_F(Languages, EachMenuPressChangesEveryLabelAtOnceAndSurvivesARestart) {
    // Three presses go once round from EN. The fourth leaves RU, which differs from the language a
    // run starts in, so the restart below can tell a restored choice from the default.
    const struct {
        const char* code;
        const char* play;
    } presses[] = {{"RU", "Играть"}, {"AZ", "Oyna"}, {"EN", "Play"}, {"RU", "Играть"}};
    run(0);
    seconds(0.15f);
    for (const auto& p : presses) {
        auto* selector = world->findObjectOfType<AccessToLanguage>();
        selector->ChangeLanguage();
        EXPECT_EQ(language(), p.code);
        EXPECT_EQ(buttonLabel(*selector), p.code);
        EXPECT_EQ(shown("Text_Play"), p.play) << "no frame needed";
        expectEveryLabelIn(p.code);
        // A second Prefs on the same folder reads the file. The running world's own store could
        // return the value without its having been saved.
        EXPECT_EQ(Prefs(data.root() / "user").getString(SaveKeys::GameLanguage), p.code)
            << "written to disk at once";
    }
    run(0);
    // This wait ends before the 0.1 s delay and the next one passes it, so both sides of the delay
    // are checked.
    seconds(0.05f);
    EXPECT_EQ(language(), "EN") << "a new run starts in English, the saved choice 0.1 s later";
    seconds(0.1f);
    EXPECT_EQ(language(), "RU");
    EXPECT_EQ(shown("Text_Quit"), "Выход");
}

TEST_F(Languages, AStoredGermanChoiceShowsGermanAndThePressGoesOnToRussian) {
    run(0, [](Prefs& p) { p.setString(SaveKeys::GameLanguage, "DE"); });
    seconds(0.15f);
    EXPECT_EQ(language(), "DE");
    EXPECT_EQ(shown("Text_Play"), "Spielen");
    world->findObjectOfType<AccessToLanguage>()->ChangeLanguage();
    EXPECT_EQ(language(), "RU");
    EXPECT_EQ(prefs().getString(SaveKeys::GameLanguage), "RU");
}

// The pause panel's selector: every position applies its own language, stores its code under
// HUDLANG and leaves the menu's choice alone.
TEST_F(Languages, TheInLevelSelectorStepsThroughFourLanguages) {
    // The presses go round AZ, EN, DE, RU from the starting position. A stored DE starts at DE, so
    // the first press applies RU and the fourth is back at DE. With nothing stored the selector
    // starts at AZ, but with an unknown code at EN.
    const struct {
        const char* stored; // HUDLANG before the level; null: none
        LanguageID start;
        const char* codes[4]; // applied by four presses
    } rows[] = {
        {nullptr, LanguageID::AZ, {"EN", "DE", "RU", "AZ"}},
        {"AZ", LanguageID::AZ, {"EN", "DE", "RU", "AZ"}},
        {"DE", LanguageID::DE, {"RU", "AZ", "EN", "DE"}},
        {"RU", LanguageID::RU, {"AZ", "EN", "DE", "RU"}},
        {"XX", LanguageID::EN, {"DE", "RU", "AZ", "EN"}},
    };
    const std::map<std::string, std::string> resume = {
        {"AZ", "Davam et"}, {"EN", "Resume"}, {"DE", "Weiter"}, {"RU", "Продолжить"}};
    // The rows share one data folder, so the row without a stored value has to stay first: each
    // row leaves its last code under HUDLANG.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.stored != nullptr ? r.stored : "none");
        run(1, [&](Prefs& p) {
            // The menu's choice is fixed at AZ, so a press that also wrote to GameLanguage would
            // show in the rows that end on DE, RU or EN.
            p.setString(SaveKeys::GameLanguage, "AZ");
            if (r.stored != nullptr) {
                p.setString(SaveKeys::HudLanguage, r.stored);
            }
        });
        // The selector sits in the pause panel, so the panel is opened before the search, and the
        // frame below lets the selector start.
        world->find("Button_PauseTheGame")->getComponent<Button>()->onClick.invoke("test");
        auto* selector = world->findObjectOfType<AccessToLanguage2>();
        ASSERT_NE(selector, nullptr);
        world->runFrame(frame60);
        // Position and language may differ until the first press: the position comes from HUDLANG,
        // while the level still shows English.
        EXPECT_EQ(selector->position(), r.start);
        EXPECT_EQ(language(), "EN") << "starting changes nothing";
        EXPECT_EQ(buttonLabel(*selector), "EN") << "the button names what is on screen";
        for (const char* code : r.codes) {
            world->find("Button_Language")->getComponent<Button>()->onClick.invoke("test");
            EXPECT_EQ(language(), code);
            EXPECT_EQ(buttonLabel(*selector), code);
            EXPECT_EQ(shown("Text_Resume"), resume.at(code));
            EXPECT_EQ(prefs().getString(SaveKeys::HudLanguage), code);
            expectEveryLabelIn(code);
        }
        EXPECT_EQ(prefs().getString(SaveKeys::GameLanguage), "AZ");
        world.reset(); // the game ends: the store is written out
        // The value is read from disk through a new Prefs, which is why the world has to be closed
        // first.
        EXPECT_EQ(Prefs(data.root() / "user").getString(SaveKeys::HudLanguage), r.codes[3]);
    }
}

// A panel hidden while the language changed shows the new language when it opens again.
TEST_F(Languages, AHiddenPanelTakesTheLanguageChosenMeanwhileWhenShown) {
    run(1);
    // The panel is opened once in English first, so its labels already hold a text that would be
    // out of date after the change.
    world->find("Button_PauseTheGame")->getComponent<Button>()->onClick.invoke("test");
    world->runFrame(frame60);
    EXPECT_EQ(shown("Text_Resume"), "Resume");
    world->find("Button_Resume")->getComponent<Button>()->onClick.invoke("test");
    Localisation::of(*world)->selectLanguage("DE");
    world->find("Button_PauseTheGame")->getComponent<Button>()->onClick.invoke("test");
    // No frame has run since the panel was shown again, so the labels must take the new language
    // on being activated.
    EXPECT_EQ(shown("Text_Resume"), "Weiter");
    EXPECT_EQ(shown("Text_Paused"), "Pause");
}

// A scene may set where the in-level selector stands, by code; anything else is refused with
// the file, the object and the field.
TEST(InLevelSelectorData, TakesAPositionByCodeAndRefusesAnyOther) {
    // This test builds a bare World itself, so it registers the component types before a scene
    // file names one.
    registerEngineComponents();
    registerGameComponents();
    // `value` is pasted into the JSON as it stands, quotes included, so 2 is a number and not a
    // string. Codes are case-sensitive, and a position is not accepted as a number. The refused
    // rows never read `position`.
    const struct {
        const char* value;
        bool loads;
        LanguageID position;
    } rows[] = {{"\"DE\"", true, LanguageID::DE},
                {"\"RU\"", true, LanguageID::RU},
                {"\"de\"", false, {}},
                {"2", false, {}}};
    for (const auto& r : rows) {
        TestData data;
        data.write("scene.json", std::string(R"({"objects": [{"name": "Lang", "components": [
            {"type": "AccessToLanguage2", "selectedLanguage": )") +
                                     r.value + "}]}]}");
        World world(data.root(), 7);
        std::string error;
        EXPECT_EQ(world.loadSceneFile("scene.json", error), r.loads) << r.value;
        if (r.loads) {
            EXPECT_EQ(world.findObjectOfType<AccessToLanguage2>()->position(), r.position);
        } else {
            EXPECT_NE(error.find("scene.json: object 'Lang': component 'AccessToLanguage2': field "
                                 "'selectedLanguage': "
                                 "expected \"AZ\", \"EN\", \"DE\" or \"RU\""),
                      std::string::npos)
                << error;
        }
    }
}

TEST_F(Languages, ALabelWithoutATextShowsItsKeyAndTheLanguage) {
    run(2);
    // The object's name serves as the text key, and this one has no entry, so the label falls back
    // to the key, the language in brackets and a fixed phrase.
    GameObject& label = world->createObject("Text_NotInTheTexts");
    label.addComponent<Text>();
    label.addComponent<SetText>();
    Localisation::of(*world)->selectLanguage("DE");
    world->runFrame(frame60);
    EXPECT_EQ(label.getComponent<Text>()->text(), "Text_NotInTheTexts[DE] No Text defined");
    // Reads the last line of the log, so nothing may log after the missing text is reported.
    EXPECT_EQ(Log::lines().back(),
              "text/texts.xml: key 'Text_NotInTheTexts' has no text in language 'DE'");
}

} // namespace
} // namespace bb::test
