/*
 * Answers text look-ups from a table that is loaded on first use. The look-ups and the language
 * selection go through currentTexts, which calls load while table_ is null and then picks the
 * texts of the current language. A load that fails, or yields problems and no texts, sets broken_,
 * which mutes the message about a missing language. reported_ remembers both the language and the
 * key messages already logged.
 */
#include "engine/l10n/Localisation.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/l10n/LocalisedLabel.h"

#include <vector>

namespace bb {

void registerLocalisationComponents() {
    static const bool once = [] {
        Registry::global().add<LocalisedLabel>("LocalisedLabel");
        return true;
    }();
    (void)once;
}

Localisation::Localisation(World& world, std::string file)
    : world_(world), file_(std::move(file)) {}

Localisation* Localisation::of(World& world) {
    return world.module<Localisation>();
}

void Localisation::load() {
    try {
        table_ = world_.data().assets().get<TextTable>(file_);
        for (const std::string& problem : table_->problems()) {
            Log::line(problem);
        }
        // A document that gave no texts at all has been reported; missing keys would be noise.
        broken_ = table_->empty() && !table_->problems().empty();
    } catch (const DataError& e) {
        Log::line("localisation: " + std::string(e.what()) + "; every label shows its key");
        // table_ must be non-null after a failure too: currentTexts dereferences it next, and a
        // null one would make the next look-up try the load again.
        table_ = std::make_shared<const TextTable>("", file_);
        broken_ = true;
    }
}

const TextTable::Texts* Localisation::currentTexts() {
    if (!table_) {
        load();
    }
    const TextTable::Texts* texts = table_->language(language_);
    if (texts == nullptr && !broken_ && reported_.insert(language_).second) {
        Log::line(file_ + ": no entry has a text in language '" + language_ + "'");
    }
    return texts;
}

void Localisation::selectLanguage(const std::string& code) {
    language_ = code;
    currentTexts();
    if (refreshing_) {
        return; // a label that selects a language while being refreshed
    }
    refreshing_ = true;
    // refreshText is virtual and may alter the set of labels, so they are collected first and
    // tested again just before the call.
    std::vector<Ref<LocalisedLabel>> labels;
    for (LocalisedLabel* label : world_.findObjectsOfType<LocalisedLabel>()) {
        labels.emplace_back(label);
    }
    for (const auto& label : labels) {
        if (label && label->isActiveAndEnabled()) {
            label->refreshText();
        }
    }
    refreshing_ = false;
}

bool Localisation::has(const std::string& key) {
    const TextTable::Texts* texts = currentTexts();
    return texts != nullptr && texts->contains(key);
}

std::string Localisation::text(const std::string& key) {
    if (const TextTable::Texts* texts = currentTexts()) {
        if (auto it = texts->find(key); it != texts->end()) {
            return it->second;
        }
        // The joined form, such as "EN|MENU", keeps key entries apart from the bare language codes
        // in the same set. A language without texts does not get here, so its missing keys log
        // nothing.
        if (reported_.insert(language_ + "|" + key).second) {
            Log::line(file_ + ": key '" + key + "' has no text in language '" + language_ + "'");
        }
    }
    return key + "[" + language_ + "] No Text defined";
}

std::size_t Localisation::size() {
    const TextTable::Texts* texts = currentTexts();
    return texts == nullptr ? 0 : texts->size();
}

} // namespace bb
