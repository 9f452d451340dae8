#pragma once

#include "engine/core/EngineModule.h"

#include <string>
#include <unordered_map>

namespace bb {

class World;

/// The localisation store: the current language and the texts of every key in it, read from
/// one XML document of the game data:
///
///     <?xml version="1.0" encoding="utf-8"?>
///     <Texts>
///       <Keys>
///         <TextKey name="KEY"><EN>text</EN><RU>текст</RU><AZ>mətn</AZ></TextKey>
///       </Keys>
///     </Texts>
///
/// The root's first child holds the entries. The language at start is "EN".
class Localisation : public EngineModule {
  public:
    static constexpr const char* defaultFile = "text/texts.xml";

    /// `file` is under data/; it is read on the first look-up or selection, not here.
    explicit Localisation(World& world, std::string file = defaultFile);

    /// The world's store; null when none is installed.
    static Localisation* of(World& world);

    const std::string& language() const { return language_; }
    /// Makes `code` current (reading its texts when it differs from the current language),
    /// then refreshes every active LocalisedLabel.
    void selectLanguage(const std::string& code);
    /// The key's text in the current language, or KEY[CODE] No Text defined.
    std::string text(const std::string& key);
    /// Keys that have a text in the current language.
    std::size_t size();

  private:
    void ensureLoaded();
    void load();

    World& world_;
    std::string file_;
    std::string language_ = "EN";
    bool loaded_ = false;
    bool refreshing_ = false;
    std::unordered_map<std::string, std::string> texts_;
};

/// Registers LocalisedLabel, the base of the game's labels.
void registerLocalisationComponents();

} // namespace bb
