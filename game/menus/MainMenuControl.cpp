/*
 * Switches a menu scene between a main view and three others, keeping the animator, panels, tagged
 * controls, click sound and focus in step. Clicks and the back key both end in the shared open and
 * close, which refuse while the animator is in transition and move only between the main view and
 * another one. The shown field tells which view is up; the erase question is a separate object
 * laid over the settings. Creation loads the save, which has to happen before the start step sends
 * the music level to the mixer.
 */
#include "game/menus/MainMenuControl.h"

#include "engine/animation/Animator.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/screen/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Slider.h"
#include "game/progress/LevelManager.h"
#include "game/progress/SaveSystem.h"

namespace bb {

namespace {

// Ties together the names one view goes by: what shown holds, the animator's bool and state, and
// the tag of its controls. The parameter and state must match the animator, and the tag must match
// the scene objects.
struct View {
    std::string_view name;
    const char* parameter;
    const char* state;
    const char* tag;
};

constexpr View levelsView{"levels", "LevelSelectionActivated", "LevelSelection", "Buttons_Levels"};
constexpr View infoView{"info", "InfoActivated", "Info", "Buttons_Info"};
constexpr View settingsView{"settings", "SettingsActivated", "Settings", "Buttons_Options"};

void setActive(GameObject* object, bool active) {
    if (object != nullptr) {
        object->setActive(active);
    }
}

} // namespace

void MainMenuControl::describe(TypeBuilder<MainMenuControl>& t) {
    t.field("animator", &MainMenuControl::animator)
        .field("levelpanel", &MainMenuControl::levelpanel)
        .field("soundpanel", &MainMenuControl::soundpanel)
        .field("Scroller_Object", &MainMenuControl::Scroller_Object)
        .field("Button_Menu", &MainMenuControl::Button_Menu)
        .field("Button_Info", &MainMenuControl::Button_Info)
        .field("Button_Settings", &MainMenuControl::Button_Settings)
        .field("Button_Level", &MainMenuControl::Button_Level)
        .field("eraseconfirm", &MainMenuControl::eraseconfirm)
        .operation("OpenLevelSelection", &MainMenuControl::OpenLevelSelection)
        .operation("OpenInfo", &MainMenuControl::OpenInfo)
        .operation("OpenSettings", &MainMenuControl::OpenSettings)
        .operation("CloseLevelSelection", &MainMenuControl::CloseLevelSelection)
        .operation("CloseInfo", &MainMenuControl::CloseInfo)
        .operation("CloseSettings", &MainMenuControl::CloseSettings)
        .operation("PlayOnPressSound", &MainMenuControl::PlayOnPressSound)
        .operation("QuitGame", &MainMenuControl::QuitGame)
        .operation("EraseGameSave", &MainMenuControl::EraseGameSave)
        .operation("ConfirmEraseGameSave", &MainMenuControl::ConfirmEraseGameSave)
        .operation("CancelEraseGameSave", &MainMenuControl::CancelEraseGameSave);
}

void MainMenuControl::onCreate() {
    Mainmenu = world().find("MainMenu");
    audsrc = gameObject().getComponent<AudioSource>();
    // Has to run before anything reads the SaveSystem values, such as the music level in onStart
    // here and the levels in SettingsScript::onStart.
    SaveSystem::LoadStaticGame(world());
    if (Prefs* store = world().module<Prefs>()) {
        // The flag works once: a stored 1 is put back to 0 as soon as the menu is created.
        if (store->getInt(SaveKeys::PlayAnim, 0) == 1) {
            store->setInt(SaveKeys::PlayAnim, 0);
        }
    }
    // Brings panels, controls and shown into line with isActivated, which starts as true, whatever
    // state the scene was saved in.
    SetActiveElementsOfMenu("Buttons_MainMenu");
    setActive(eraseconfirm.get(), false);
    // Where a quit request would not reach the platform, the button is hidden rather than left
    // without effect.
    if (!Screen::quitReachesThePlatform()) {
        setActive(world().find("Button_Quit"), false);
    }
}

void MainMenuControl::onStart() {
    myEventSystem = world().find("EventSystem");
    if (auto* audio = world().module<AudioModule>()) {
        audio->mixer().setFloat("volMusic", SaveSystem::musicvolume);
    }
    select(Button_Menu.get());
}

void MainMenuControl::update() {
    Input* input = world().module<Input>();
    if (input == nullptr || !(input->keyDown("escape") || input->buttonDown("BButton"))) {
        return;
    }
    // Back goes one step: out of the erase question, else out of the open view.
    if (eraseconfirm && eraseconfirm->activeSelf()) {
        CancelEraseGameSave();
    } else if (shown == levelsView.name) {
        CloseLevelSelection();
    } else if (shown == infoView.name) {
        CloseInfo();
    } else if (shown == settingsView.name) {
        CloseSettings();
    }
}

AudioSource* MainMenuControl::clickSound() const {
    return audsrc.get();
}

std::string_view MainMenuControl::view() const {
    return shown;
}

void MainMenuControl::select(GameObject* object) {
    EventSystem::select(myEventSystem.get(), object);
}

// Shared by the three Open operations. A refused call returns before the sound and before any
// change, so a click during a transition is dropped, not queued. Without an animator the panels
// still switch, and shown is the only guard.
void MainMenuControl::open(const char* parameter, const char* state, const char* tag,
                           GameObject* selectOnOpen) {
    if (animator) {
        if (animator->isInTransition(0) || animator->currentStateName(0) == state) {
            return;
        }
    }
    // Views open from the main one only; this also stops a second click of the same frame.
    if (shown != "main") {
        return;
    }
    PlayOnPressSound();
    if (animator) {
        animator->setBool(parameter, true);
    }
    // The order matters: this disables the buttons reached under Mainmenu, and the tag pass after
    // it enables those of the chosen view. A tagged view button under the same root therefore ends
    // up usable.
    MainMenuButtonActivation();
    SetActiveElementsOfMenu(tag);
    select(selectOnOpen);
}

// The parameter must belong to the open view, as it is not compared with shown here; update picks
// the matching Close operation by shown.
void MainMenuControl::close(const char* parameter, GameObject* selectOnClose) {
    if (animator && animator->isInTransition(0)) {
        return;
    }
    if (shown == "main") {
        // Closing from the main view would flip the main buttons the wrong way.
        return;
    }
    PlayOnPressSound();
    if (animator) {
        animator->setBool(parameter, false);
    }
    MainMenuButtonActivation();
    SetActiveElementsOfMenu("Buttons_MainMenu");
    select(selectOnClose);
}

void MainMenuControl::OpenLevelSelection() {
    open(levelsView.parameter, levelsView.state, levelsView.tag, Button_Level.get());
}

void MainMenuControl::OpenInfo() {
    open(infoView.parameter, infoView.state, infoView.tag, Button_Info.get());
}

void MainMenuControl::OpenSettings() {
    open(settingsView.parameter, settingsView.state, settingsView.tag, Button_Settings.get());
}

void MainMenuControl::CloseLevelSelection() {
    close(levelsView.parameter, Button_Menu.get());
}

void MainMenuControl::CloseInfo() {
    close(infoView.parameter, Button_Menu.get());
}

void MainMenuControl::CloseSettings() {
    close(settingsView.parameter, Button_Menu.get());
}

void MainMenuControl::PlayOnPressSound() {
    if (audsrc) {
        audsrc->play();
    }
}

void MainMenuControl::QuitGame() {
    world().requestQuit();
}

void MainMenuControl::EraseGameSave() {
    PlayOnPressSound();
    if (!eraseconfirm) {
        Log::line("MainMenuControl: no erase confirmation in the scene; the save is kept");
        return;
    }
    // The question sits over the settings; their controls wait until it is answered.
    SetButtonsInteractivity(settingsView.tag, false);
    eraseconfirm->setActive(true);
    select(world().find("Button_EraseNo"));
}

void MainMenuControl::CancelEraseGameSave() {
    // An answer counts only while the question is on show, so a late or repeated one does nothing
    // and makes no sound. ConfirmEraseGameSave keeps the same rule.
    if (!eraseconfirm || !eraseconfirm->activeSelf()) {
        return;
    }
    PlayOnPressSound();
    eraseconfirm->setActive(false);
    SetButtonsInteractivity(settingsView.tag, true);
    select(world().find("Button_Erase"));
}

void MainMenuControl::ConfirmEraseGameSave() {
    if (!eraseconfirm || !eraseconfirm->activeSelf()) {
        return;
    }
    PlayOnPressSound();
    if (Prefs* store = world().module<Prefs>()) {
        // This empties the whole store, settings included. The save below then writes back the
        // values held in memory, so the progress must be reset in memory before it runs.
        store->deleteAll();
        // Progress goes; the player's sound and language choices stay.
        SaveSystem::ResetProgress();
        SaveSystem::SaveStaticGame(*store);
    }
    showErasedProgress();
    eraseconfirm->setActive(false);
    SetButtonsInteractivity(settingsView.tag, true);
    select(world().find("Button_Erase"));
}

// The question is answered over the settings, while the level panel is inactive, so inactive
// objects have to be searched as well.
void MainMenuControl::showErasedProgress() {
    for (LevelManager* level : world().findObjectsOfTypeIncludingInactive<LevelManager>()) {
        level->ShowProgress();
    }
}

// Changes only whether the controls take input, not whether the objects are active. A tagged
// object with neither a button nor a slider is passed over.
void MainMenuControl::SetButtonsInteractivity(std::string_view tag, bool activated) {
    for (GameObject* object : world().findWithTag(tag)) {
        if (auto* button = object->getComponent<Button>()) {
            button->setInteractable(activated);
        }
        if (auto* slider = object->getComponent<Slider>()) {
            slider->setInteractable(activated);
        }
    }
}

// A null chosen stands for the main view. For example, "Buttons_Info" activates Scroller_Object,
// deactivates the other two panels, disables the controls of the other three tags and sets shown
// to "info". The tags written out below must stay equal to those in the View constants.
void MainMenuControl::SetActiveElementsOfMenu(std::string_view tag) {
    const View* views[] = {&levelsView, &infoView, &settingsView};
    const View* chosen = nullptr;
    for (const View* v : views) {
        if (tag == v->tag) {
            chosen = v;
        }
    }
    // An unknown tag returns before anything has changed, so the current view stays whole.
    if (chosen == nullptr && tag != "Buttons_MainMenu") {
        return;
    }
    setActive(levelpanel.get(), chosen == &levelsView);
    setActive(soundpanel.get(), chosen == &settingsView);
    setActive(Scroller_Object.get(), chosen == &infoView);
    SetButtonsInteractivity("Buttons_MainMenu", chosen == nullptr);
    SetButtonsInteractivity("Buttons_Info", chosen == &infoView);
    SetButtonsInteractivity("Buttons_Levels", chosen == &levelsView);
    SetButtonsInteractivity("Buttons_Options", chosen == &settingsView);
    // The names are string literals, so keeping a string_view instead of a copy stays valid.
    shown = chosen != nullptr ? chosen->name : std::string_view("main");
}

// This flips rather than sets: isActivated is true at first, false after an open and true again
// after a close. Opens and closes must therefore alternate, which their checks of shown ensure.
void MainMenuControl::MainMenuButtonActivation() {
    isActivated = !isActivated;
    if (!Mainmenu) {
        return;
    }
    // Walks the tree with its own stack. An inactive child is skipped together with everything
    // below it, while the root is handled whatever its own state.
    std::vector<GameObject*> pending{Mainmenu.get()};
    while (!pending.empty()) {
        GameObject* object = pending.back();
        pending.pop_back();
        if (auto* button = object->getComponent<Button>()) {
            button->setInteractable(isActivated);
        }
        for (GameObject* child : object->children()) {
            if (child->activeSelf()) {
                pending.push_back(child);
            }
        }
    }
}

} // namespace bb
