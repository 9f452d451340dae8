/*
 * Leads through up to three story pages and then on to the first level or the menu. With an
 * animator, pages are shown by operations its events call; without one, this class switches the
 * page objects itself. Both ways go through showPage, which records the page in shown, and
 * NextPage counts on from there. Every exit ends in leave, whose flag lets only the first request
 * through and stops further input.
 */
#include "game/menus/StoryControlScript.h"

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/menus/AnyPress.h"

#include <string>

namespace bb {

namespace {
constexpr int menuScene = 0;
constexpr int firstLevel = 1;
} // namespace

void StoryControlScript::describe(TypeBuilder<StoryControlScript>& t) {
    t.field("txtstory_1", &StoryControlScript::txtstory_1)
        .field("txtstory_2", &StoryControlScript::txtstory_2)
        .field("txtstory_3", &StoryControlScript::txtstory_3)
        .field("animator", &StoryControlScript::animator)
        .field("endsInMenu", &StoryControlScript::endsInMenu)
        .operation("ActivateObject_1", &StoryControlScript::ActivateObject_1)
        .operation("ActivateObject_2", &StoryControlScript::ActivateObject_2)
        .operation("ActivateObject_3", &StoryControlScript::ActivateObject_3)
        .operation("DeactivatObject_1", &StoryControlScript::DeactivatObject_1)
        .operation("DeactivatObject_2", &StoryControlScript::DeactivatObject_2)
        .operation("DeactivatObject_3", &StoryControlScript::DeactivatObject_3)
        .operation("OpenFirstLevelLoad", &StoryControlScript::OpenFirstLevelLoad)
        .operation("OpenMenu", &StoryControlScript::OpenMenu)
        .operation("NextPage", &StoryControlScript::NextPage)
        .operation("Skip", &StoryControlScript::Skip);
}

void StoryControlScript::onStart() {
    if (!txtstory_1) {
        Log::line("StoryControlScript on '" + gameObject().name() +
                  "': field 'txtstory_1' names no page; the story has nothing to show");
    }
    // All pages are hidden first, whatever the scene had active. Hiding does not touch shown, so
    // it is set to 0 separately to mean that no page has appeared yet.
    for (int n = 1; n <= pageCount; ++n) {
        showPage(n, false);
    }
    shown = 0;
    if (!animator) {
        showPage(1, true);
    }
}

void StoryControlScript::update() {
    const Input* input = world().module<Input>();
    if (input == nullptr || leaving) {
        return;
    }
    // Tested before anyPress, which also counts keys and gamepad buttons; the other way round, a
    // back press could turn the page. Passing true leaves out clicks the interface took, so
    // pressing a button on screen does not turn the page too.
    if (input->keyDown("escape") || input->buttonDown(NamedButton::BButton)) {
        OpenMenu();
    } else if (anyPress(*input, true)) {
        NextPage();
    }
}

void StoryControlScript::ActivateObject_1() {
    showPage(1, true);
}
void StoryControlScript::ActivateObject_2() {
    showPage(2, true);
}
void StoryControlScript::ActivateObject_3() {
    showPage(3, true);
}
void StoryControlScript::DeactivatObject_1() {
    showPage(1, false);
}
void StoryControlScript::DeactivatObject_2() {
    showPage(2, false);
}
void StoryControlScript::DeactivatObject_3() {
    showPage(3, false);
}

void StoryControlScript::OpenFirstLevelLoad() {
    leave(firstLevel, true);
}

void StoryControlScript::OpenMenu() {
    leave(menuScene, false);
}

void StoryControlScript::NextPage() {
    if (leaving) {
        return;
    }
    // Before the first page has appeared, shown is 0 and counts as page 1. With three pages set, a
    // press at 0 or 1 leads to page 2, and a press at 3 ends the story through Skip.
    const int current = shown > 0 ? shown : 1;
    if (current >= lastPage()) {
        Skip();
        return;
    }
    showPage(current, false);
    const int next = current + 1;
    // The state name is built from the number, so page 2 needs an animator state called "Page2".
    if (animator) {
        // The state's first event shows the page as the animation goes on.
        animator->play("Page" + std::to_string(next));
    } else {
        showPage(next, true);
    }
}

void StoryControlScript::Skip() {
    if (endsInMenu) {
        OpenMenu();
    } else {
        OpenFirstLevelLoad();
    }
}

GameObject* StoryControlScript::pageObject(int number) const {
    switch (number) {
    case 1:
        return txtstory_1.get();
    case 2:
        return txtstory_2.get();
    case 3:
        return txtstory_3.get();
    default:
        return nullptr;
    }
}

// Only showing changes shown. After an event has hidden a page, NextPage still knows which one was
// last on show.
void StoryControlScript::showPage(int number, bool visible) {
    GameObject* object = pageObject(number);
    if (object == nullptr) {
        return;
    }
    object->setActive(visible);
    if (visible) {
        shown = number;
    }
}

// Pages left empty at the end shorten the story: with txtstory_3 unset the result is 2. With no
// page set it is 1, so the first press leaves.
int StoryControlScript::lastPage() const {
    int last = 1;
    for (int n = 1; n <= pageCount; ++n) {
        if (pageObject(n) != nullptr) {
            last = n;
        }
    }
    return last;
}

void StoryControlScript::leave(int scene, bool loadingScreen) {
    if (leaving) {
        return;
    }
    // Set before the loading screen is made, so a second call can neither add another one nor
    // change the requested scene.
    leaving = true;
    if (loadingScreen) {
        world().instantiate(TemplateRef{"Loading_UI"}, {});
    }
    world().requestScene(scene);
}

} // namespace bb
