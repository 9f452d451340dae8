/*
 * Steps an in-level button through the four language positions and applies the code of the new
 * one. selectedLanguage is the position the next press starts from; onStart restores it from the
 * store but selects no language. SetLanguage stores, applies and shows the code it is given and
 * leaves the position alone, so ChangeLanguage moves that first.
 */
#include "game/localisation/AccessToLanguage2.h"

#include "engine/core/World.h"
#include "engine/l10n/Localisation.h"
#include "engine/prefs/Prefs.h"
#include "game/localisation/LanguageButtonLabel.h"
#include "game/progress/SaveSystem.h"

namespace bb {

void AccessToLanguage2::onStart() {
    if (Prefs* store = world().module<Prefs>();
        store != nullptr && store->hasKey(SaveKeys::HudLanguage)) {
        // A stored string that is no known code becomes EN; with no stored key the position
        // already in the field stays.
        selectedLanguage = SetLangID(store->getString(SaveKeys::HudLanguage));
    }
    // The button names the language on screen, which the menu may have chosen.
    if (Localisation* texts = Localisation::of(world())) {
        showLanguageCode(gameObject(), texts->language());
    }
}

LanguageID AccessToLanguage2::SetLangID(std::string_view code) {
    return languageNamed(code).value_or(LanguageID::EN);
}

std::string AccessToLanguage2::GetLangID(LanguageID lang) {
    return std::string(languageCode(lang));
}

void AccessToLanguage2::ChangeLanguage() {
    const int next = static_cast<int>(selectedLanguage) + 1;
    // RU is 3, so next is 4, which isn't below languageIdCount, and the cycle restarts at AZ.
    selectedLanguage = next < languageIdCount ? static_cast<LanguageID>(next) : LanguageID::AZ;
    SetLanguage(selectedLanguage);
}

void AccessToLanguage2::SetLanguage(LanguageID lang) {
    const std::string code = GetLangID(lang);
    // Not flushed: the store is written out at its next flush or when the game ends.
    if (Prefs* store = world().module<Prefs>()) {
        store->setString(SaveKeys::HudLanguage, code);
    }
    if (Localisation* texts = Localisation::of(world())) {
        texts->selectLanguage(code);
    }
    showLanguageCode(gameObject(), code);
}

void AccessToLanguage2::describe(TypeBuilder<AccessToLanguage2>& t) {
    t.field("selectedLanguage", &AccessToLanguage2::selectedLanguage)
        .operation("ChangeLanguage", &AccessToLanguage2::ChangeLanguage);
}

} // namespace bb
