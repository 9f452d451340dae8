#pragma once

#include "engine/core/Registry.h"

#include <string_view>

namespace bb {

class Animator;
class AudioSource;

/// The main menu: loads the save on creation, restores the music level, and switches between
/// the main buttons and the level selection, information and settings views through the
/// menu animator's bool parameters.
class MainMenuControl : public Component {
  public:
    Ref<Animator> animator;
    Ref<GameObject> levelpanel;
    Ref<GameObject> soundpanel;
    Ref<GameObject> Scroller_Object;
    Ref<GameObject> Button_Menu;
    Ref<GameObject> Button_Info;
    Ref<GameObject> Button_Settings;
    Ref<GameObject> Button_Level;
    /// The confirmation shown before the save is erased; may be empty.
    Ref<GameObject> eraseconfirm;

    void onCreate() override;
    void onStart() override;
    void update() override;

    void OpenLevelSelection();
    void OpenInfo();
    void OpenSettings();
    void CloseLevelSelection();
    void CloseInfo();
    void CloseSettings();
    void PlayOnPressSound();
    void QuitGame();
    /// Asks first: a single tap must not wipe the player's progress.
    void EraseGameSave();
    void ConfirmEraseGameSave();
    void CancelEraseGameSave();

    AudioSource* clickSound() const;
    /// "main", "levels", "info" or "settings".
    std::string_view view() const;

    static void describe(TypeBuilder<MainMenuControl>& t);

  private:
    void open(const char* parameter, const char* state, const char* tag, GameObject* select);
    void close(const char* parameter, GameObject* select);
    void SetButtonsInteractivity(std::string_view tag, bool activated);
    void SetActiveElementsOfMenu(std::string_view tag);
    void MainMenuButtonActivation();
    void select(GameObject* object);
    void showErasedProgress();

    Ref<GameObject> Mainmenu;
    bool isActivated = true;
    Ref<AudioSource> audsrc;
    Ref<GameObject> myEventSystem;
    std::string_view shown = "main";
};

} // namespace bb
