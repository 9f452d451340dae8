/*
 * Plays at random by feeding made-up input into a world's Input module. step runs before each
 * frame: it first lets go of the holds whose time is up, then in about one frame of ten has press
 * draw one kind of action. Keys, buttons, fingers and mouse clicks leave an entry in held_ with an
 * end time on the unscaled clock, and release later sends the matching up event from that entry.
 */
#include "engine/platform/Monkey.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiRect.h"

#include <algorithm>
#include <array>

namespace bb {

namespace {
// The keys a player of this kind of game reaches for; no screenshot or debug keys, whose
// files and overlays a soak has no use for.
constexpr std::array<const char*, 16> keys{"a",  "d",    "w",     "s",      "left",   "right",
                                           "up", "down", "space", "return", "escape", "f",
                                           "e",  "r",    "x",     "tab"};
constexpr int fingers = 3;
} // namespace

void Monkey::step(World& world) {
    const double now = world.time().unscaledTime();
    // Due holds are released before the new draw, so a finger freed now can go down again in this
    // same frame.
    std::vector<Held> still;
    for (const Held& h : held_) {
        if (h.until <= now) {
            release(world, h);
        } else {
            still.push_back(h);
        }
    }
    held_ = std::move(still);
    // About six things a second: enough to get through menus, slow enough to play a level.
    if (random_.range(0, 10) == 0) {
        press(world, now);
    }
}

void Monkey::press(World& world, double now) {
    Input* input = world.module<Input>();
    if (input == nullptr) {
        return;
    }
    ++events_;
    const double until = now + random_.range(0.03f, 1.5f);
    // Integer draws leave out the upper bound, as the indexing by keys.size() needs, so this gives
    // 0 to 5 and two cases of six press a key.
    switch (random_.range(0, 6)) {
    case 0:
    case 1: {
        const std::string key = keys[static_cast<std::size_t>(random_.range(0, int(keys.size())))];
        input->pressKey(key);
        held_.push_back({Held::Kind::Key, key, {}, 0, {}, until});
        break;
    }
    case 2: {
        const auto button = static_cast<NamedButton>(random_.range(0, namedButtonCount));
        input->setScriptButton(button, true);
        held_.push_back({Held::Kind::Button, {}, button, 0, {}, until});
        break;
    }
    case 3:
        // One draw in three sets a value between -1 and 1, the others exactly -1, 0 or 1. No hold
        // is recorded for the axis; a later draw replaces the value.
        input->setScriptAxis(random_.range(0, 3) == 0 ? random_.range(-1.0f, 1.0f)
                                                      : static_cast<float>(random_.range(-1, 2)));
        break;
    case 4: {
        const int finger = random_.range(0, fingers);
        // A second Down before the Up would leave two open touches with one id.
        if (fingerHeld(finger)) {
            break;
        }
        const Vec2 at = anywhere();
        input->addPointer({finger, PointerPhase::Down, at});
        held_.push_back({Held::Kind::Finger, {}, {}, finger, at, until});
        break;
    }
    default:
        clickAButton(world, now);
        break;
    }
}

void Monkey::release(World& world, const Held& held) {
    Input* input = world.module<Input>();
    if (input == nullptr) {
        return;
    }
    switch (held.kind) {
    case Held::Kind::Key:
        input->releaseKey(held.key);
        break;
    case Held::Kind::Button:
        input->setScriptButton(held.button, false);
        break;
    case Held::Kind::Finger:
    case Held::Kind::Mouse:
        // The up event carries the id and the place of its down event, so the pair reads as a tap
        // and not as a drag.
        input->addPointer({held.kind == Held::Kind::Mouse ? PointerEvent::mouseId : held.finger,
                           PointerPhase::Up, held.at});
        break;
    }
}

// A click on one of the buttons on the screen, or anywhere when there is none.
void Monkey::clickAButton(World& world, double now) {
    // There is one mouse pointer, so no new click starts while the last one is held.
    if (std::any_of(held_.begin(), held_.end(),
                    [](const Held& h) { return h.kind == Held::Kind::Mouse; })) {
        return;
    }
    std::vector<Vec2> targets;
    for (Button* button : world.findObjectsOfType<Button>()) {
        const UiRect* rect = button->gameObject().getComponent<UiRect>();
        if (rect != nullptr && button->isInteractable()) {
            const UiBox box = rect->screenRect();
            if (box.w > 0 && box.h > 0) {
                targets.push_back(box.center());
            }
        }
    }
    const Vec2 at = targets.empty()
                        ? anywhere()
                        : targets[static_cast<std::size_t>(random_.range(0, int(targets.size())))];
    // Input is not tested for null here because press, the caller, has already done so.
    world.module<Input>()->addPointer({PointerEvent::mouseId, PointerPhase::Down, at});
    held_.push_back({Held::Kind::Mouse, {}, {}, 0, at, now + random_.range(0.03f, 0.3f)});
}

bool Monkey::fingerHeld(int finger) const {
    return std::any_of(held_.begin(), held_.end(), [&](const Held& h) {
        return h.kind == Held::Kind::Finger && h.finger == finger;
    });
}

Vec2 Monkey::anywhere() {
    return {random_.range(0.0f, 1920.0f), random_.range(0.0f, 1080.0f)};
}

} // namespace bb
