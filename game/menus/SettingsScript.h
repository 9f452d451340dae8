#pragma once

#include "engine/core/Registry.h"

namespace bb {

class Button;
class MainMenuControl;
class Slider;

/// The settings view: music and sound-effect levels in decibels, straight to the mixer's
/// "volMusic" and "volSounds", and the sound on/off pair; every change is stored at once.
class SettingsScript : public Component {
  public:
    Ref<Button> ButtonYes;
    Ref<Button> ButtonNo;
    Ref<Slider> MusicSlider;
    Ref<Slider> SoundSlider;

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

    void SetMusicVolume(float musicLevel);
    void SetSoundVolume(float soundLevel);
    void ActivateSound();
    void DeactivateSound();
    void CheckSoundCondition();

    static void describe(TypeBuilder<SettingsScript>& t);

  private:
    void setListener(float volume);

    Ref<MainMenuControl> mainmenucontrol;
};

} // namespace bb
