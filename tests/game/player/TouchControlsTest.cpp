/*
 * Feeds touches, mouse clicks, keys and gamepad input into a world with the HUD, and checks when
 * the touch controls appear, when they accept presses and how they are laid out. HudWorld turns a
 * short text of steps into input events with frames between them, then judges visibility both by
 * what is drawn and by what a pointer would hit. The layout test skips input and computes the
 * rectangles for several screen sizes.
 */
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiModule.h"
#include "engine/ui/UiRect.h"
#include "game/player/PlayerController.h"
#include "tests/support/GameWorld.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace bb::test {
namespace {

const char* const touchControlNames[] = {"LeftAxisButton", "RightAxisButton", "AttackButton",
                                         "JumpButton", "ChangeButton"};

/// The hero with the level's HUD, its controls fed the way the window feeds them.
struct HudWorld {
    HudWorld() {
        game.ground(-20, 20, 0);
        game.world.instantiate(TemplateRef{"EventSystem"}, {});
        hero = game.world.instantiate(TemplateRef{"Hero"}, {})->getComponent<PlayerController>();
        // Two frames pass before any input, so the HUD has been updated when the first event
        // arrives.
        game.frames(2);
    }
    Input& input() { return *game.world.module<Input>(); }
    UiModule& ui() { return *game.world.module<UiModule>(); }
    GameObject& object(const char* name) {
        GameObject* o = game.world.find(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    Vec2 centre(const char* name) {
        return object(name).getComponent<UiRect>()->screenRect().center();
    }
    /// A press and release at a point, each in a frame of its own.
    void tap(int id, Vec2 at) {
        // Down and up get separate frames, so the press is seen as held before it ends. The id
        // tells a finger from the mouse, which is what the visibility rules depend on.
        input().addPointer({.id = id, .phase = PointerPhase::Down, .position = at});
        game.frames(1);
        input().addPointer({.id = id, .phase = PointerPhase::Up, .position = at});
        game.frames(1);
    }
    /// One step of a sequence: "touch", "mouse" (both on an empty spot of the screen), "key",
    /// "pad" (a shoulder button), "stick" (beyond the dead zone), "nudge" (inside it).
    void act(const std::string& step) {
        const Vec2 empty{960, 540};
        if (step == "touch") {
            tap(0, empty);
        } else if (step == "mouse") {
            tap(PointerEvent::mouseId, empty);
        } else if (step == "key") {
            input().pressKey("left shift");
            game.frames(1);
            input().releaseKey("left shift");
        } else if (step == "pad") {
            // The button stays down and the stick below stays deflected: neither is released, so
            // they serve only as the last step of a sequence.
            input().padButton(0, PadButton::LeftShoulder, true);
        } else if (step == "stick" || step == "nudge") {
            input().padAxis(0, PadAxis::LeftX, step == "stick" ? 0.61f : 0.09f);
        } else {
            ADD_FAILURE() << "unknown step " << step;
        }
        // For the gamepad steps this is the frame in which the input is noticed; for a key it is
        // the frame after the release.
        game.frames(1);
    }
    /// Drawn, and the topmost thing under its centre.
    bool shown(const char* name) {
        // The drawn nodes and the hit test both read the layout, so it is brought up to date
        // first.
        ui().refreshLayout();
        GameObject& o = object(name);
        bool drawn = false;
        for (const UiNode& n : ui().nodes()) {
            if (n.object.get() == &o) {
                drawn = n.alpha > 0;
            }
        }
        GameObject* hit = ui().raycast(centre(name));
        // A hit on a direct child counts too, since a child lying over the control's centre is
        // found before the control itself.
        const bool takesPointers = hit == &o || (hit != nullptr && hit->parent() == &o);
        // The two answers must agree. A control that is invisible but still catches pointers, or
        // visible but dead to them, fails here whatever the caller expected.
        EXPECT_EQ(drawn, takesPointers) << name << ": drawn but passes pointers through, or not";
        return drawn && takesPointers;
    }

    GameWorld game;
    Ref<PlayerController> hero;
};

TEST(TouchControls, ShownFromATouchUntilAKeyOrGamepadPressTheMouseChangesNothing) {
    struct Case {
        const char* steps;
        bool shown;
    };
    // Only the last touch, key or gamepad step decides; mouse steps leave the state alone. In
    // \"touch key touch\" the controls appear, vanish and appear again, while \"touch key mouse\"
    // leaves them hidden.
    const Case cases[] = {
        {"", false},
        {"touch", true},
        {"touch key", false},
        {"touch key touch", true},
        {"touch mouse", true},
        {"mouse", false},
        {"touch key mouse", false},
        {"key touch", true},
        {"touch pad", false},
        {"touch stick", false},
        {"touch nudge", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("steps: '") + c.steps + "'");
        HudWorld w;
        std::istringstream steps(c.steps);
        for (std::string step; steps >> step;) {
            w.act(step);
        }
        for (const char* name : touchControlNames) {
            EXPECT_EQ(w.shown(name), c.shown) << name;
        }
        EXPECT_TRUE(w.shown("Button_PauseTheGame")) << "the pause button is always there";
    }
}

TEST(TouchControls, HiddenControlsTakeNoPressAndTheTouchThatShowsThemIsNotAPress) {
    HudWorld w;
    int jumps = 0;
    w.object("JumpButton").getComponent<Button>()->onClick.add([&] { ++jumps; });
    // A hidden control still has its place on the screen, so its centre can be taken before it is
    // shown.
    const Vec2 jump = w.centre("JumpButton");

    w.tap(PointerEvent::mouseId, jump);
    EXPECT_EQ(jumps, 0) << "a click on the hidden button";
    // The press begins while the button is hidden, so even the release over the now visible button
    // must not count as a click.
    w.tap(0, jump);
    EXPECT_EQ(jumps, 0) << "the first touch only shows the controls";
    ASSERT_TRUE(w.shown("JumpButton"));
    w.tap(0, jump);
    EXPECT_EQ(jumps, 1);
    w.tap(PointerEvent::mouseId, jump);
    EXPECT_EQ(jumps, 2) << "shown controls take the mouse too";

    // Hidden while a finger holds the walk arrow: the release still stops the walk.
    const Vec2 left = w.centre("LeftAxisButton");
    // A second pointer id is held down without a release, which a tap can't express.
    w.input().addPointer({.id = 1, .phase = PointerPhase::Down, .position = left});
    w.game.frames(1);
    ASSERT_EQ(w.hero->horizontal_axis, -1);
    // Hides the controls by a key while the finger is still down. The release must still reach the
    // arrow, or the axis would stay at -1 and the hero would walk on.
    w.act("key");
    ASSERT_FALSE(w.shown("LeftAxisButton"));
    w.input().addPointer({.id = 1, .phase = PointerPhase::Up, .position = left});
    w.game.frames(1);
    EXPECT_EQ(w.hero->horizontal_axis, 0);
}

bool overlap(const UiBox& a, const UiBox& b) {
    // The comparisons are strict, so boxes that merely touch don't overlap: one from 0 to 10 and
    // one starting at 10 fail 10 < 10.
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

std::string text(const UiBox& b) {
    std::ostringstream s;
    s << "(" << b.x << ", " << b.y << ", " << b.w << " x " << b.h << ")";
    return s.str();
}

TEST(HudLayout, NothingOverlapsOrLeavesTheScreenFromPortraitTo21By9) {
    HudWorld w;
    std::vector<const char*> names = {"HealthIcon", "HealthSlider", "ScorePanel",
                                      "Button_PauseTheGame"};
    names.insert(names.end(), std::begin(touchControlNames), std::end(touchControlNames));
    const Vec2 screens[] = {{1024, 768}, {1920, 1080}, {2560, 1080}, {540, 960}};
    for (const Vec2 screen : screens) {
        SCOPED_TRACE(std::to_string(static_cast<int>(screen.x)) + "x" +
                     std::to_string(static_cast<int>(screen.y)));
        std::vector<UiBox> boxes;
        for (const char* name : names) {
            // The rectangle is computed for the given size, so one world serves every screen. The
            // touch controls are measured while hidden.
            const UiBox b = w.object(name).getComponent<UiRect>()->screenRect(screen);
            EXPECT_TRUE(b.w > 0 && b.h > 0 && b.x >= 0 && b.y >= 0 && b.x + b.w <= screen.x &&
                        b.y + b.h <= screen.y)
                << name << " " << text(b) << " is not inside the screen";
            boxes.push_back(b);
        }
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            // Starting at i + 1 compares each pair once and no box with itself: nine names make 36
            // pairs per screen.
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                EXPECT_FALSE(overlap(boxes[i], boxes[j]))
                    << names[i] << " " << text(boxes[i]) << " and " << names[j] << " "
                    << text(boxes[j]);
            }
        }
    }
}

} // namespace
} // namespace bb::test
