/*
 * Applies the menu language shortly after the start and steps to the next one at each press. Both
 * ways end in SetLanguage, which selects the texts, relabels the button and saves, so the start
 * writes the setting as well. The choice is copied to and from SaveSystem's static field of the
 * same name.
 */
#include "game/localisation/AccessToLanguage.h"

#include "engine/core/World.h"
#include "engine/l10n/Localisation.h"
#include "engine/prefs/Prefs.h"
#include "game/localisation/LanguageButtonLabel.h"
#include "game/progress/SaveSystem.h"

namespace bb {

void AccessToLanguage::onStart() {
    startRoutine(CheckLanguage());
}

Routine AccessToLanguage::CheckLanguage() {
    co_await wait(0.1f);
    // Without the stored key the field keeps its value, EN unless the button was pressed during
    // the wait, and that is applied and saved.
    if (Prefs* store = world().module<Prefs>();
        store != nullptr && store->hasKey(SaveKeys::GameLanguage)) {
        SaveSystem::LoadStaticGame(*store);
        gamelanguage = SaveSystem::gamelanguage;
    }
    SetLanguage(gamelanguage);
}

std::string AccessToLanguage::nextLanguage(std::string_view code) {
    if (code == "AZ") {
        return "EN";
    }
    if (code == "EN" || code == "DE") {
        return "RU";
    }
    return "AZ";
}

void AccessToLanguage::ChangeLanguage() {
    gamelanguage = nextLanguage(gamelanguage);
    SetLanguage(gamelanguage);
}

void AccessToLanguage::SetLanguage(const std::string& lang) {
    if (Localisation* store = Localisation::of(world())) {
        store->selectLanguage(lang);
    }
    showLanguageCode(gameObject(), lang);
    SaveSystem::gamelanguage = gamelanguage;
    SaveSystem::SaveStaticGame(world());
}

void AccessToLanguage::describe(TypeBuilder<AccessToLanguage>& t) {
    t.operation("ChangeLanguage", &AccessToLanguage::ChangeLanguage);
}

} // namespace bb
