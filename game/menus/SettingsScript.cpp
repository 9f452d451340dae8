/*
 * Carries the sound settings between the SaveSystem values, the widgets and the mixer. Start
 * pushes the loaded values out to the sliders and the listener; later changes go to the mixer,
 * into SaveSystem and then to the store. Whether sound is on is read back from the listener
 * volume, so that volume has to be set before CheckSoundCondition runs.
 */
#include "game/menus/SettingsScript.h"

#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "game/menus/MainMenuControl.h"
#include "game/progress/SaveSystem.h"

namespace bb {

void SettingsScript::describe(TypeBuilder<SettingsScript>& t) {
    t.field("ButtonYes", &SettingsScript::ButtonYes)
        .field("ButtonNo", &SettingsScript::ButtonNo)
        .field("MusicSlider", &SettingsScript::MusicSlider)
        .field("SoundSlider", &SettingsScript::SoundSlider)
        .operation("SetMusicVolume", &SettingsScript::SetMusicVolume)
        .operation("SetSoundVolume", &SettingsScript::SetSoundVolume)
        .operation("ActivateSound", &SettingsScript::ActivateSound)
        .operation("DeactivateSound", &SettingsScript::DeactivateSound)
        .operation("CheckSoundCondition", &SettingsScript::CheckSoundCondition);
}

void SettingsScript::onCreate() {
    mainmenucontrol = world().findObjectOfType<MainMenuControl>();
}

void SettingsScript::onStart() {
    if (MusicSlider) {
        MusicSlider->setValue(SaveSystem::musicvolume);
    }
    if (SoundSlider) {
        SoundSlider->setValue(SaveSystem::soundvolume);
    }
    // Must come before the check, which overwrites issoundactive from the listener: a stored 0
    // would turn into 1 if the listener were still audible.
    setListener(SaveSystem::issoundactive != 0 ? 1.0f : 0.0f);
    CheckSoundCondition();
}

void SettingsScript::onDestroy() {
    // Leaving the menu keeps the listener as the player set it; only quitting silences.
    if (world().quitRequested()) {
        setListener(0);
    }
}

void SettingsScript::setListener(float volume) {
    if (auto* audio = world().module<AudioModule>()) {
        audio->mixer().setListenerVolume(volume);
    }
}

// Comparing with exactly 0 is enough, because this class sets the listener to 0 or 1 only. At 0
// ButtonYes is usable and ButtonNo is not; at 1 it is the other way round.
void SettingsScript::CheckSoundCondition() {
    auto* audio = world().module<AudioModule>();
    const bool off = audio != nullptr && audio->mixer().listenerVolume() == 0.0f;
    if (ButtonNo) {
        ButtonNo->setInteractable(!off);
    }
    if (ButtonYes) {
        ButtonYes->setInteractable(off);
    }
    SaveSystem::issoundactive = off ? 0 : 1;
    SaveSystem::SaveStaticGame(world());
}

void SettingsScript::SetSoundVolume(float soundLevel) {
    if (mainmenucontrol) {
        mainmenucontrol->PlayOnPressSound();
    }
    if (auto* audio = world().module<AudioModule>()) {
        audio->mixer().setFloat("volSounds", soundLevel);
    }
    // Kept and stored even without an audio module, so the chosen level is not lost.
    SaveSystem::soundvolume = soundLevel;
    SaveSystem::SaveStaticGame(world());
}

void SettingsScript::SetMusicVolume(float musicLevel) {
    if (auto* audio = world().module<AudioModule>()) {
        audio->mixer().setFloat("volMusic", musicLevel);
    }
    SaveSystem::musicvolume = musicLevel;
    SaveSystem::SaveStaticGame(world());
}

void SettingsScript::ActivateSound() {
    setListener(1);
    CheckSoundCondition();
}

void SettingsScript::DeactivateSound() {
    setListener(0);
    CheckSoundCondition();
}

} // namespace bb
