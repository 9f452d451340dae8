/*
 * Checks how texts are found by key and language, how labels follow a change of language, and what
 * the log says when the data is at fault. The fixture writes an XML document into a test data
 * folder, builds a World on it and gives that world a Localisation module, which the labels
 * created there ask for their text. Building another store replaces the world, so references to
 * the earlier module and its labels end there. The log is shared and is cleared before each
 * fixture test, which lets the tests count its lines exactly. The last test runs on the game's
 * real data instead.
 */
#include "engine/l10n/Localisation.h"

#include "engine/core/Registry.h"
#include "engine/l10n/LocalisedLabel.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>
#include <memory>
#include <pugixml.hpp>
#include <set>

namespace bb::test {
namespace {

/// A label as the game makes them: its object's name is its key.
class KeyLabel : public LocalisedLabel {
  public:
    std::string shown;
    // Counts the refresh at start as well as those caused by selecting a language, so a label that
    // has started and then seen one selection stands at 2.
    int refreshes = 0;
    void onStart() override { refreshText(); }
    void refreshText() override {
        ++refreshes;
        // Asked anew on each refresh through the label's own world, so the text follows the
        // language that world's module has at that moment.
        shown = Localisation::of(world())->text(gameObject().name());
    }
};

const char* const texts = R"(<?xml version="1.0" encoding="utf-8"?>
<Texts>
  <Keys>
    <TextKey name="Play"><EN>Play</EN><RU>Играть</RU><AZ>Oyna</AZ></TextKey>
    <TextKey name="Empty"><EN></EN><RU>   </RU><AZ>Boş deyil</AZ></TextKey>
    <TextKey name="Twice"><EN>First</EN><RU>Первый</RU></TextKey>
    <TextKey name="Twice"><EN>Second</EN><AZ>İkinci</AZ></TextKey>
    <TextKey name="OnlyRussian"><RU>Только по-русски</RU></TextKey>
    <TextKey name="Marked"><EN>Fish &amp; <b>chips</b> and <![CDATA[<now>]]></EN></TextKey>
    <!-- a comment among the entries -->
    <Note name="Play"><EN>not an entry</EN></Note>
  </Keys>
  <Later><TextKey name="Hidden"><EN>not in the first child</EN></TextKey></Later>
</Texts>
)";

class LocalisationStore : public ::testing::Test {
  protected:
    void SetUp() override {
        // The registry is global to the process while SetUp runs before each test, so a
        // function-local static makes the registration happen once for all tests, including those
        // of derived fixtures.
        static const bool once = [] {
            registerLocalisationComponents();
            Registry::global().add<KeyLabel, LocalisedLabel>("KeyLabel");
            return true;
        }();
        (void)once;
        Log::clear();
    }
    // The document is written before the world is built on the folder. Ownership of the module
    // moves into the world, but the object itself stays where it was allocated, so the returned
    // reference is good until the next call replaces the world.
    Localisation& store(const std::string& document = texts) {
        data.write("text/texts.xml", document);
        world = std::make_unique<World>(data.root());
        auto module = std::make_unique<Localisation>(*world);
        Localisation& l = *module;
        world->addModule(std::move(module));
        return l;
    }
    // The object is named after the key because the label looks its text up by that name. Its text
    // stays empty until a frame has run and started it.
    KeyLabel& label(const std::string& key) {
        return *world->createObject(key).addComponent<KeyLabel>();
    }

    // Declared before the world so that it is destroyed after it: members go in reverse order, and
    // the world was built on this folder.
    TestData data;
    std::unique_ptr<World> world;
};

TEST_F(LocalisationStore, LooksKeysUpInEachForm) {
    Localisation& l = store();
    EXPECT_EQ(l.language(), "EN") << "the language at start";
    // A duplicate is judged per language: Twice is an error in English, where both entries have a
    // text, but gives the first entry's text in Russian and the second's in Azerbaijani. A text
    // that is empty or only spaces has its own message, distinct from that for a key with no text.
    const struct {
        const char* language;
        const char* key;
        const char* text;
    } rows[] = {
        {"EN", "Play", "Play"},
        {"EN", "Nope", "Nope[EN] No Text defined"},
        {"EN", "Empty", "No Text for Empty found"},
        {"EN", "Twice", "Twice has been found multiple times in the XML allowed only once!"},
        {"EN", "OnlyRussian", "OnlyRussian[EN] No Text defined"},
        {"EN", "Marked", "Fish & chips and <now>"},
        {"EN", "Hidden", "Hidden[EN] No Text defined"},
        {"EN", "Note", "Note[EN] No Text defined"},
        {"RU", "Play", "Играть"},
        {"RU", "Empty", "No Text for Empty found"},
        {"RU", "Twice", "Первый"},
        {"RU", "OnlyRussian", "Только по-русски"},
        {"RU", "Nope", "Nope[RU] No Text defined"},
        {"AZ", "Empty", "Boş deyil"},
        {"AZ", "Twice", "İkinci"},
        {"DE", "Play", "Play[DE] No Text defined"},
        {"EN", "Play", "Play"},
    };
    // The rows share one store and run in order. The last one returns to English after a language
    // without texts, to show that the failed selection has not disturbed the others.
    for (const auto& r : rows) {
        l.selectLanguage(r.language);
        EXPECT_EQ(l.language(), r.language);
        EXPECT_EQ(l.text(r.key), r.text) << r.language << " " << r.key;
    }
}

TEST_F(LocalisationStore, ADuplicateKeyIsAlsoLoggedWithItsLine) {
    Localisation& l = store();
    // The key asked for is not the doubled one: the complaint belongs to reading the document, not
    // to looking up Twice.
    l.text("Play");
    ASSERT_EQ(Log::lines().size(), 1u);
    EXPECT_EQ(Log::lines()[0], "text/texts.xml:7: key 'Twice' appears more than once");
}

TEST_F(LocalisationStore, SelectingRefreshesEveryActiveLabel) {
    Localisation& l = store();
    KeyLabel& play = label("Play");
    KeyLabel& hidden = label("OnlyRussian");
    KeyLabel& off = label("Twice");
    world->runFrame(frame60); // labels start: English
    EXPECT_EQ(play.shown, "Play");
    EXPECT_EQ(hidden.shown, "OnlyRussian[EN] No Text defined");
    off.gameObject().setActive(false);

    l.selectLanguage("RU");
    EXPECT_EQ(play.shown, "Играть");
    EXPECT_EQ(hidden.shown, "Только по-русски");
    EXPECT_EQ(off.shown, "Twice has been found multiple times in the XML allowed only once!")
        << "an inactive label keeps its text";
    // The single refresh is the one from its start; selecting Russian did not reach it while its
    // object was inactive.
    EXPECT_EQ(off.refreshes, 1);

    KeyLabel& late = label("Play");
    EXPECT_EQ(late.refreshes, 0);
    world->runFrame(frame60);
    EXPECT_EQ(late.shown, "Играть") << "a label that starts later takes the current language";

    l.selectLanguage("RU");
    // One refresh at start and one for each of the two selections of Russian make 3.
    EXPECT_EQ(play.refreshes, 3) << "selecting the current language still refreshes";

    play.setEnabled(false);
    // The reference to this label must not be used from here on. The frame lets the removal take
    // effect before the next selection goes round the labels.
    world->destroy(hidden.gameObject());
    world->runFrame(frame60);
    l.selectLanguage("AZ");
    EXPECT_EQ(play.refreshes, 3) << "a disabled label is left alone";
    EXPECT_EQ(late.shown, "Oyna");
}

TEST_F(LocalisationStore, ReadsTheFileOnceForEveryLanguage) {
    Localisation& l = store();
    EXPECT_EQ(l.text("Play"), "Play");
    // The new file changes the texts of Play and drops the Azerbaijani one, so a second reading
    // would show up as a different text or a missing one.
    data.write("text/texts.xml", R"(<?xml version="1.0"?><T><K>
        <TextKey name="Play"><EN>Start</EN><RU>Старт</RU></TextKey></K></T>)");
    for (const char* language : {"RU", "AZ", "EN", "RU"}) {
        l.selectLanguage(language);
        // The local variable hides the fixture's method of the same name, hence the explicit this.
        KeyLabel& label = this->label("Play");
        world->runFrame(frame60);
        EXPECT_EQ(label.shown, l.text("Play"));
    }
    EXPECT_EQ(l.text("Play"), "Играть") << "the texts read first stay in use";
    EXPECT_EQ(world->data().assets().loads<TextTable>(), 1u);
}

// What the player sees and the log says for each fault of the data: one line naming the
// file and the key or language, the key's missing-text form on the label.
TEST_F(LocalisationStore, MissingTextsAreLoggedOnceNamingTheFileAndKey) {
    // The log line depends on how much is missing: a language that some entries have gets a line
    // naming the key, while a language that no entry has gets one line for the whole file.
    const struct {
        const char* document;
        const char* language;
        const char* key;
        const char* shown;
        const char* log;
    } rows[] = {
        {texts, "EN", "Nope", "Nope[EN] No Text defined",
         "text/texts.xml: key 'Nope' has no text in language 'EN'"},
        {texts, "EN", "OnlyRussian", "OnlyRussian[EN] No Text defined",
         "text/texts.xml: key 'OnlyRussian' has no text in language 'EN'"},
        {texts, "DE", "Play", "Play[DE] No Text defined",
         "text/texts.xml: no entry has a text in language 'DE'"},
        {"<Texts><Keys/></Texts>", "RU", "Play", "Play[RU] No Text defined",
         "text/texts.xml: no entry has a text in language 'RU'"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.key);
        Localisation& l = store(r.document);
        l.text("Play"); // the document's own complaints first
        Log::clear();
        l.selectLanguage(r.language);
        KeyLabel& shown = label(r.key);
        world->runFrame(frame60);
        l.selectLanguage(r.language); // a refresh of every label says nothing new
        EXPECT_EQ(shown.shown, r.shown);
        // One refresh at start and one from the second selection; the first selection came before
        // the label existed.
        EXPECT_EQ(shown.refreshes, 2);
        ASSERT_EQ(Log::lines().size(), 1u);
        EXPECT_EQ(Log::lines()[0], r.log);
    }
}

struct Broken {
    // Becomes part of the test's name, where GoogleTest accepts only letters, digits and
    // underscores, and must differ from the other labels.
    const char* label;
    const char* document;
    // A fragment that may stand anywhere in the logged line, so the parser's own wording is not
    // pinned down.
    const char* log;
};

class LocalisationBroken : public LocalisationStore,
                           public ::testing::WithParamInterface<Broken> {};

TEST_P(LocalisationBroken, LogsOneClearLineAndKeepsTheStoreEmpty) {
    const Broken& c = GetParam();
    Localisation& l = store(c.document);
    EXPECT_EQ(l.text("Play"), "Play[EN] No Text defined");
    EXPECT_EQ(l.size(), 0u);
    // Exactly one line: a document that failed to load must not also be reported as having no text
    // in English.
    ASSERT_EQ(Log::lines().size(), 1u);
    EXPECT_NE(Log::lines()[0].find(c.log), std::string::npos) << Log::lines()[0];
    l.text("Other");
    EXPECT_EQ(Log::lines().size(), 1u) << "logged once, not on every look-up";
}

INSTANTIATE_TEST_SUITE_P(
    Documents, LocalisationBroken,
    ::testing::Values(
        Broken{"unclosed",
               "<?xml version=\"1.0\"?>\n<Texts>\n  <Keys>\n    <TextKey name=\"Play\">",
               "text/texts.xml:4:"},
        Broken{"mismatched", "<Texts>\n<Keys>\n</Texts>", "text/texts.xml:3:"},
        Broken{"badAttribute", "<Texts><Keys>\n\n<TextKey name=Play><EN>x</EN></TextKey>",
               "text/texts.xml:3:"},
        Broken{"empty", "", "text/texts.xml:1:1 (offset 0): not valid XML"},
        Broken{"noEntryList", "<Texts/>", "must be the element holding the TextKey entries"},
        Broken{"textFirst", "<Texts>hello<Keys/></Texts>",
               "must be the element holding the TextKey entries"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(LocalisationStore, MalformedXmlNamesLineColumnAndOffset) {
    Localisation& l = store("<a>\n<b>\n</a>");
    l.text("x");
    ASSERT_EQ(Log::lines().size(), 1u);
    EXPECT_EQ(Log::lines()[0].rfind("text/texts.xml:3:3 (offset 10): not valid XML: ", 0), 0u)
        << Log::lines()[0];
}

TEST_F(LocalisationStore, NamelessEntriesAreSkipped) {
    Localisation& l = store(R"(<T><K><TextKey><EN>anon</EN></TextKey>
        <TextKey name="Ok"><EN>fine</EN></TextKey></K></T>)");
    EXPECT_EQ(l.text("Ok"), "fine");
    ASSERT_EQ(Log::lines().size(), 1u);
    EXPECT_EQ(Log::lines()[0], "text/texts.xml:1: TextKey without a 'name'; skipped");
}

TEST_F(LocalisationStore, AMissingFileShowsEveryKeyAndSaysSoOnce) {
    data.write("other.txt", "");
    world = std::make_unique<World>(data.root());
    // Built directly on the world, not through the helper, which would write the very file that
    // has to be absent.
    Localisation l(*world);
    l.selectLanguage("AZ");
    EXPECT_EQ(l.text("Ok"), "Ok[AZ] No Text defined");
    l.selectLanguage("RU");
    EXPECT_EQ(l.text("Ok"), "Ok[RU] No Text defined");
    ASSERT_EQ(Log::lines().size(), 1u);
    EXPECT_NE(Log::lines()[0].find("localisation: no file 'text/texts.xml' in data/"),
              std::string::npos)
        << Log::lines()[0];
}

// The game's own text data: every key in all four languages, no key twice.
TEST(GameTexts, EveryKeyHasATextInEachLanguage) {
    Log::clear();
    World world(BLADEBOW_DATA_DIR);
    Localisation l(world);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((std::string(BLADEBOW_DATA_DIR) + "/text/texts.xml").c_str()));
    std::set<std::string> keys;
    for (const auto& entry : doc.document_element().first_child().children("TextKey")) {
        EXPECT_TRUE(keys.insert(entry.attribute("name").value()).second)
            << "twice: " << entry.attribute("name").value();
    }
    // Guards against passing on nothing: with no keys found, the loops below would check nothing.
    ASSERT_GT(keys.size(), 20u);
    for (const char* language : {"EN", "RU", "AZ", "DE"}) {
        l.selectLanguage(language);
        // The size is that of the selected language, so a single entry lacking a text makes the
        // two counts differ.
        EXPECT_EQ(l.size(), keys.size()) << language;
        for (const auto& key : keys) {
            const std::string text = l.text(key);
            // Both forms of a missing text contain these words. The message for a doubled key does
            // not, so that fault is caught by the set above and by the empty log at the end.
            EXPECT_EQ(text.find("No Text"), std::string::npos) << language << " " << key;
        }
    }
    EXPECT_TRUE(Log::lines().empty());
}

} // namespace
} // namespace bb::test
