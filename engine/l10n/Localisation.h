#pragma once

#include "engine/core/EngineModule.h"
#include "engine/l10n/TextTable.h"

#include <memory>
#include <set>
#include <string>

namespace bb {

class World;

/// The localisation store: the current language and the texts of every key in it, from one
/// XML document of the game data (its form: TextTable), read once and kept in the asset
/// store. The language at start is "EN".
///
/// Bad data never stops the game: a broken document, a key without a text in the current
/// language and a language no entry has each make one log line naming the file (and the key
/// or language), and the label shows KEY[CODE] No Text defined.
class Localisation : public EngineModule {
  public:
    static constexpr const char* defaultFile = "text/texts.xml";

    /// `file` is under data/; it is read on the first look-up or selection, not here.
    explicit Localisation(World& world, std::string file = defaultFile);

    /// The world's store; null when none is installed.
    static Localisation* of(World& world);

    const std::string& language() const { return language_; }
    /// Makes `code` current, then refreshes every active LocalisedLabel.
    void selectLanguage(const std::string& code);
    /// The key's text in the current language, or KEY[CODE] No Text defined.
    std::string text(const std::string& key);
    /// Whether the key has a text in the current language.
    bool has(const std::string& key);
    /// Keys that have a text in the current language.
    std::size_t size();

  private:
    const TextTable::Texts* currentTexts();
    void load();

    World& world_;
    std::string file_;
    std::string language_ = "EN";
    std::shared_ptr<const TextTable> table_;
    bool broken_ = false;
    bool refreshing_ = false;
    // What has been logged, so that a refresh of every label does not repeat it.
    std::set<std::string> reported_;
};

/// Registers LocalisedLabel, the base of the game's labels.
void registerLocalisationComponents();

} // namespace bb
