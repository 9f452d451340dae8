/*
 * Draws a level button from the saved progress and opens its level. onStart records the look set
 * in the scene before ShowProgress changes it; ShowProgress then starts from that record, reloads
 * the SaveSystem fields and applies them, so it can be repeated after an erase.
 */
#include "game/progress/LevelManager.h"

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/progress/SaveSystem.h"
#include "game/progress/StarImages.h"

#include <string>

namespace bb {

namespace {

constexpr int storyScene = 11;

} // namespace

void LevelManager::describe(TypeBuilder<LevelManager>& t) {
    t.field("levelnum", &LevelManager::levelnum)
        .field("isClosed", &LevelManager::isClosed)
        .field("starnumbers", &LevelManager::starnumbers)
        .field("StarCounter", &LevelManager::StarCounter)
        .field("Lock", &LevelManager::Lock)
        .operation("OpenLevel", &LevelManager::OpenLevel);
}

void LevelManager::onStart() {
    button = gameObject().getComponent<Button>();
    text = gameObject().getComponentInChildren<Text>();
    // Recorded now because ShowProgress overwrites both public fields.
    closedInScene = isClosed;
    starsInScene = starnumbers;
    if (GameObject* stars = StarCounter.get()) {
        const std::vector<Image*> images = starImages(*stars, false);
        for (Image* image : images) {
            // Holds the unlit colours in the order of starImages, so the index matches the one
            // used in ShowProgress.
            starColorsInScene.push_back(image->color());
        }
    }
    started = true;
    ShowProgress();
}

void LevelManager::ShowProgress() {
    // Before onStart nothing has been recorded, and the default values would replace the scene's
    // own.
    if (!started) {
        return;
    }
    // Without this reset, a level opened by an earlier call would stay open after its progress was
    // erased.
    isClosed = closedInScene;
    starnumbers = starsInScene;
    SaveSystem::LoadStaticGame(world());
    // Level 1 has no unlock flag to check, so isClosed stays as the scene set it.
    if (levelnum == 1) {
        starnumbers = SaveSystem::levelstars_1;
    } else if (levelnum >= 2 && levelnum <= SaveSystem::levelCount) {
        // The range test above keeps both lookups from returning null. A level still locked keeps
        // the scene's values.
        if (*SaveSystem::islevelactive(levelnum) != 0) {
            isClosed = false;
            starnumbers = *SaveSystem::levelstars(levelnum);
        }
    }
    if (GameObject* stars = StarCounter.get()) {
        auto* group = stars->getComponent<CanvasGroup>();
        if (group != nullptr) {
            group->setAlpha(isClosed ? 0.0f : 1.0f);
        }
        const std::vector<Image*> images = starImages(*stars, false);
        for (std::size_t i = 0; i < images.size() && i < starColorsInScene.size(); ++i) {
            // With starnumbers 2, images 0 and 1 turn white and image 2 gets its recorded colour
            // back; a closed level lights none.
            const bool lit = !isClosed && static_cast<int>(i) < starnumbers;
            images[i]->setColor(lit ? Color{1, 1, 1, 1} : starColorsInScene[i]);
        }
    }
    if (GameObject* lock = Lock.get()) {
        lock->setActive(isClosed);
    }
    if (text) {
        text->setText(isClosed ? std::string() : std::to_string(levelnum));
    }
    if (button) {
        button->setInteractable(!isClosed);
    }
}

void LevelManager::OpenLevel() {
    LevelLoad(levelnum);
}

void LevelManager::LevelLoad(int levelindex) {
    // Level 1 goes through the story, which shows no loading screen.
    if (levelindex == 1) {
        world().requestScene(storyScene);
        return;
    }
    world().instantiate(TemplateRef{"Loading_UI"}, {});
    world().requestScene(levelindex);
}

} // namespace bb
