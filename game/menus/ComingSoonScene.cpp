/*
 * Turns escape, the B button or one of two scene-bound operations into a scene request. Both ways
 * out share the leaving flag, so the first one wins and a later press cannot replace the scene
 * already asked for.
 */
#include "game/menus/ComingSoonScene.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"

namespace bb {

namespace {
// The same index as the default of nextScene, so the two have to change together if the menu
// moves.
constexpr int menuScene = 0;
} // namespace

void ComingSoonScene::describe(TypeBuilder<ComingSoonScene>& t) {
    t.field("nextScene", &ComingSoonScene::nextScene)
        .field("firstSelected", &ComingSoonScene::firstSelected)
        .operation("Continue", &ComingSoonScene::Continue)
        .operation("BackToMenu", &ComingSoonScene::BackToMenu);
}

void ComingSoonScene::onStart() {
    EventSystem::select(world().find("EventSystem"), firstSelected.get());
}

void ComingSoonScene::update() {
    Input* input = world().module<Input>();
    if (input != nullptr && (input->keyDown("escape") || input->buttonDown("BButton"))) {
        BackToMenu();
    }
}

void ComingSoonScene::Continue() {
    if (!leaving) {
        leaving = true;
        world().requestScene(nextScene);
    }
}

void ComingSoonScene::BackToMenu() {
    if (!leaving) {
        leaving = true;
        world().requestScene(menuScene);
    }
}

} // namespace bb
