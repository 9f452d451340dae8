/*
 * Tests the tutorial panel in a running world: the control hint it shows for the last input
 * device, the language of its lesson and keycap, and how it closes. JumpPanel builds a world with
 * one shown panel, and each test then feeds it input, a language or a second panel and reads its
 * widgets. Hints are read after more frames have run, while the lesson text and the close button
 * have to react without one.
 */
#include "game/level/TutorialPanel.h"

#include "engine/input/Input.h"
#include "engine/l10n/Localisation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/support/GameWorld.h"

#include <gtest/gtest.h>

namespace bb::test {
namespace {

/// The panel template with the jumping lesson (its controls left as the template has them:
/// "A / D" on a keyboard, "Stick" on a gamepad), shown.
struct JumpPanel {
    // The key is set before the panel is activated, so it is in place when the panel is first
    // shown. The frame afterwards lets the panel run once before a test reads it.
    JumpPanel() {
        Ref<GameObject> o = game.world.instantiate(TemplateRef{"TutorialPanel"}, {0, 0, 0});
        panel = o->getComponent<TutorialPanel>();
        panel->textKey = "Text_Tutorial_Jump";
        o->setActive(true);
        game.frames(1);
    }
    Input& input() { return *game.world.module<Input>(); }
    std::string message() { return panel->label->text(); }
    // Declared before `panel`, so the world is destroyed after the reference into it.
    GameWorld game;
    Ref<TutorialPanel> panel;
};

TEST(TutorialPanel, ShowsTheControlOfTheDevicePlayedWithLast) {
    struct Case {
        const char* device;
        bool touchIcon;
        const char* keyCap; // empty: the keycap is hidden
    };
    // "none" sends no input and covers the hint before a device is used. The mouse expects the
    // keyboard's cap, although it arrives as a pointer just as a touch does.
    const Case cases[] = {
        {"none", false, "A / D"}, {"key", false, "A / D"},   {"touch", true, ""},
        {"pad", false, "Stick"},  {"mouse", false, "A / D"},
    };
    for (const Case& c : cases) {
        JumpPanel p;
        const std::string_view device = c.device;
        if (device == "key") {
            p.input().pressKey("left shift");
        } else if (device == "touch" || device == "mouse") {
            // The pointer id is all that tells the two rows apart: 0 stands for a finger, mouseId
            // for the mouse.
            const int id = device == "touch" ? 0 : PointerEvent::mouseId;
            p.input().addPointer({.id = id, .phase = PointerPhase::Down, .position = {960, 900}});
        } else if (device == "pad") {
            // A shoulder button is not the stick that the hint names, so it is the device that
            // changes the hint, not the control pressed.
            p.input().padButton(0, PadButton::LeftShoulder, true);
        }
        p.game.frames(2);
        GameObject& icon = p.panel->touchIcon->gameObject();
        EXPECT_EQ(icon.activeSelf(), c.touchIcon) << c.device;
        if (c.touchIcon) {
            EXPECT_EQ(p.panel->touchIcon->sprite().get(), p.panel->touchSprite.get());
        }
        // For touch the whole cap is hidden, so its label is compared just in the rows that expect
        // one.
        EXPECT_EQ(p.panel->keyCap->activeSelf(), *c.keyCap != '\0') << c.device;
        if (*c.keyCap != '\0') {
            EXPECT_EQ(std::string_view(p.panel->keyCapLabel->text()), std::string_view(c.keyCap))
                << c.device;
        }
    }
}

// No frame runs between selecting a language and reading the label, so an open panel must have the
// new text as soon as selectLanguage() returns.
TEST(TutorialPanel, TellsItsLessonInTheCurrentLanguageAndFollowsAChangeOfIt) {
    JumpPanel p;
    EXPECT_EQ(p.message(), "Press jump to leap over gaps.");
    Localisation::of(p.game.world)->selectLanguage("RU");
    EXPECT_EQ(p.message(), "Нажмите «прыжок», чтобы перепрыгнуть пропасть.");
    Localisation::of(p.game.world)->selectLanguage("AZ");
    EXPECT_EQ(p.message(), "Boşluqların üstündən keçmək üçün sıçrayışa basın.");
    Localisation::of(p.game.world)->selectLanguage("DE");
    EXPECT_EQ(p.message(), "Drücke „Springen“, um über Abgründe zu springen.");
}

TEST(TutorialPanel, ANamedKeyCapReadsInTheCurrentLanguageAndLettersStayAsTheyAre) {
    const struct {
        const char* language;
        const char* keys;
        const char* shown;
    } rows[] = {
        {"EN", "Space", "Space"},  {"RU", "Space", "Пробел"}, {"DE", "Space", "Leertaste"},
        {"AZ", "Space", "Boşluq"}, {"RU", "F", "F"},          {"DE", "A / D", "A / D"},
    };
    for (const auto& r : rows) {
        JumpPanel p;
        // The keys are replaced on a panel that is already shown, so a frame has to run before the
        // cap is read.
        p.panel->keyboardKeys = r.keys;
        Localisation::of(p.game.world)->selectLanguage(r.language);
        p.game.frames(1);
        EXPECT_EQ(std::string_view(p.panel->keyCapLabel->text()), std::string_view(r.shown))
            << r.language << " " << r.keys;
    }
}

TEST(TutorialPanel, ItsCloseButtonHidesItAndANewPanelTakesThePlaceOfAnOpenOne) {
    JumpPanel first;
    // Both panels must live in the same world, since opening the second one is expected to close
    // the first.
    Ref<GameObject> second = first.game.world.instantiate(TemplateRef{"TutorialPanel"}, {0, 0, 0});
    first.game.frames(1);
    second->setActive(true);
    first.game.frames(1);
    EXPECT_FALSE(first.panel->gameObject().activeSelf()) << "one lesson at a time";
    EXPECT_TRUE(second->activeSelf());
    auto* close = second->getComponentInChildren<Button>();
    // A fatal check, because the next line dereferences the pointer. The press then has to hide
    // the panel without a further frame.
    ASSERT_NE(close, nullptr);
    close->press();
    EXPECT_FALSE(second->activeSelf());
}

} // namespace
} // namespace bb::test
