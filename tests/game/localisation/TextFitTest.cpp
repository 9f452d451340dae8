/*
 * Lays out the texts of the game's scenes and templates in four languages and reports those that
 * overflow their rectangle or use letters the font lacks. sources() scans the data folder, and the
 * suite runs once for each entry it returns. SetUp() loads the entry, the test walks through
 * languages and texts, check() shows a hidden text for a moment, and measure() adds what is wrong
 * to `faults`. That list is asserted once at the end, so a failure names all the texts found. A
 * separate test tries the measuring on strings with known results.
 */
#include "engine/l10n/Localisation.h"
#include "engine/render/Fonts.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiModule.h"
#include "tests/support/GameWorld.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace bb::test {
namespace {

const char* const languages[] = {"AZ", "EN", "DE", "RU"};

/// What is checked: a scene of the build list or a template that holds a text.
struct Source {
    std::string file;
    int scene = -1; // the build-list index; -1 for a template
};

// GoogleTest finds this function by the argument's type and uses it to print the parameter.
// Without it a Source would be shown as raw bytes.
void PrintTo(const Source& source, std::ostream* out) {
    *out << source.file;
}

// Returns the scenes in build-list order, then the templates by name. GoogleTest calls it while
// setting up the suite, before a test runs.
std::vector<Source> sources() {
    std::vector<Source> out;
    const std::filesystem::path data = BLADEBOW_DATA_DIR;
    std::ifstream list(data / "scenes.json");
    const auto scenes = nlohmann::json::parse(list)["scenes"];
    std::set<std::string> seen;
    for (int i = 0; i < static_cast<int>(scenes.size()); ++i) {
        // A scene listed twice is tested once, under its first index, while `i` goes on counting:
        // a list A, A, B gives A with 0 and B with 2. A repeated entry would also produce two
        // tests of the same name, which GoogleTest does not allow.
        if (seen.insert(scenes[i].get<std::string>()).second) {
            out.push_back({scenes[i].get<std::string>(), i});
        }
    }
    std::vector<std::string> templates;
    for (const auto& entry : std::filesystem::directory_iterator(data / "resources")) {
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        // The file is searched as plain text, so a template is picked up when it spells the type
        // just like this, with one space after the colon.
        if (text.find("\"type\": \"Text\"") != std::string::npos) {
            templates.push_back(entry.path().stem().string());
        }
    }
    // A directory iterator promises no order, so sorting keeps the order of the tests stable.
    std::sort(templates.begin(), templates.end());
    for (const std::string& name : templates) {
        out.push_back({name, -1});
    }
    return out;
}

// Encodes one code point as UTF-8, so that a missing letter can be printed. The first byte gives
// the length and the top bits, and each further byte holds six bits. U+00DF becomes C3 9F, and
// U+1F3AE takes the last branch and becomes F0 9F 8E AE.
std::string utf8(char32_t c) {
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

class TextFit : public ::testing::TestWithParam<Source> {
  protected:
    void SetUp() override {
        fonts.useDataFonts(BLADEBOW_DATA_DIR);
        // A fatal failure in SetUp() keeps the test body from running, so nothing is measured
        // without a font.
        ASSERT_TRUE(fonts.available());
        const Source& source = GetParam();
        std::string error;
        if (source.scene >= 0) {
            addLevelSceneLoader(game.world);
            ASSERT_TRUE(game.world.loadBuildList(error) &&
                        game.world.loadScene(source.scene, error))
                << error;
        } else {
            ASSERT_TRUE(game.world.instantiate(TemplateRef{source.file}, {0, 0, 0}));
        }
        game.frames(12); // past the menu's own choice of language, 0.1 s after its start
    }

    /// Shows the text's object (and whatever hides it) for one frame, so that it starts and
    /// takes the current language, and checks it as laid out on the reference screen.
    void check(Text& text, const std::string& language) {
        // Holds just the objects that were switched on here, from the text outwards, so that those
        // already active are left alone afterwards.
        std::vector<Ref<GameObject>> shown;
        for (GameObject* o = &text.gameObject(); o != nullptr; o = o->parent()) {
            if (!o->activeSelf()) {
                o->setActive(true);
                shown.emplace_back(o);
            }
        }
        // A text that was already visible is measured without running a frame.
        if (!shown.empty()) {
            game.frames(1);
        }
        measure(text, language);
        // Hides the objects again from the outermost inwards. A frame has run since they were
        // shown, so a reference may have become empty and is tested first.
        for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
            if (*it) {
                (*it)->setActive(false);
            }
        }
    }

    void measure(Text& text, const std::string& language) {
        UiModule& ui = *game.world.module<UiModule>();
        // The layout is refreshed first, because the language may have changed since the last
        // frame, and the box is read from the nodes.
        ui.refreshLayout();
        const GameObject& object = text.gameObject();
        const auto node = std::find_if(ui.nodes().begin(), ui.nodes().end(),
                                       [&](const UiNode& n) { return n.object.get() == &object; });
        if (node == ui.nodes().end() || text.text().empty() || !object.activeInHierarchy()) {
            return; // not on screen
        }
        const std::string& shownText = text.text();
        // The report quotes just the first line of a text, with an ellipsis if more follow.
        const std::size_t lineEnd = shownText.find('\n');
        const std::string where =
            GetParam().file + " in " + language + ": '" + object.name() + "' (\"" +
            (lineEnd == std::string::npos ? shownText : shownText.substr(0, lineEnd) + "…") + "\")";
        // The style is made for this node's box and pixel scale, so the text is measured at the
        // size it has on screen. With the slack below, a text 200.4 px wide passes in a 200 px box
        // and one of 200.6 px does not.
        const Vec2 size = fonts.measure(text.text(), text.styleIn(node->box, node->pixelScale));
        // Half a pixel of slack: the box comes from fractions of the reference screen.
        if (size.x > node->box.w + 0.5f || size.y > node->box.h + 0.5f) {
            std::ostringstream fault;
            fault << where << " is " << size.x << " x " << size.y << " px in a " << node->box.w
                  << " x " << node->box.h << " px rectangle";
            faults.push_back(fault.str());
        }
        std::string missing;
        // Checked apart from the size, so one text can add two faults.
        for (char32_t c : fonts.missingGlyphs(text.text(), text.bold())) {
            missing += utf8(c);
        }
        if (!missing.empty()) {
            faults.push_back(where + " has letters the font lacks: " + missing);
        }
    }

    GameWorld game;
    Fonts fonts{nullptr};
    std::vector<std::string> faults;
};

// At 1920 x 1080, in every language, every text sits inside its rectangle in letters the
// shipped font has.
TEST_P(TextFit, EveryTextFitsItsRectangleInEveryLanguage) {
    Localisation& store = *Localisation::of(game.world);
    int checked = 0;
    for (const char* language : languages) {
        store.selectLanguage(language);
        // Collected anew for each language and held as references, because check() may run frames
        // in which an object goes away. Such a text is skipped.
        std::vector<Ref<Text>> texts;
        for (Text* text : game.world.findObjectsOfTypeIncludingInactive<Text>()) {
            texts.emplace_back(text);
        }
        for (const Ref<Text>& text : texts) {
            if (text) {
                check(*text, language);
                ++checked;
            }
        }
    }
    // A source in which no text was found would otherwise pass with an empty fault list.
    EXPECT_GT(checked, 0);
    std::string all;
    for (const std::string& f : faults) {
        all += "\n  " + f;
    }
    EXPECT_TRUE(faults.empty()) << faults.size() << " texts do not fit:" << all;
}

// GoogleTest allows just letters, digits and underscores in these names, so "a/b.json" becomes
// "a_b_json". The cast is needed because isalnum() is undefined for negative char values.
INSTANTIATE_TEST_SUITE_P(GameData, TextFit, ::testing::ValuesIn(sources()), [](const auto& info) {
    std::string name = info.param.file;
    for (char& c : name) {
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
});

/// The test itself: a text too wide for its rectangle and a letter no font has are found.
TEST(TextFitCheck, FindsAnOverflowAndAMissingLetter) {
    Fonts fonts(nullptr);
    fonts.useDataFonts(BLADEBOW_DATA_DIR);
    // A Text that belongs to no object is enough here: its default settings give the style for the
    // box.
    Text text;
    const UiBox box{0, 0, 200, 60};
    TextStyle style = text.styleIn(box, {1, 1});
    EXPECT_LE(fonts.measure("Geri", style).x, box.w);
    EXPECT_GT(fonts.measure("Fortschritt löschen", style).y, box.h) << "wrapped: too tall";
    // A wrap width of 0 puts the text on one line. The same words are too tall when wrapped and
    // too wide when not, which covers both halves of the size test in measure().
    style.wrapWidth = 0;
    EXPECT_GT(fonts.measure("Fortschritt löschen", style).x, box.w) << "one line: too wide";
    EXPECT_EQ(fonts.missingGlyphs("Ölçü Ёж ß", false), U"");
    // Two symbols go in and one comes back, so the font has the snowman and lacks the emoji.
    EXPECT_EQ(fonts.missingGlyphs("ok ☃\xF0\x9F\x8E\xAE", false).size(), 1u) << "the emoji";
}

} // namespace
} // namespace bb::test
