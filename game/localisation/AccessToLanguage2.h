#pragma once

#include "engine/core/Registry.h"
#include "game/localisation/LanguageID.h"

#include <string>
#include <string_view>

namespace bb {

/// The in-level language button: AZ → EN → DE → RU → AZ, each position applying its own
/// language. The code applied is stored under "HUDLANG", apart from the menu's choice.
class AccessToLanguage2 : public Component {
  public:
    void onStart() override;
    void ChangeLanguage();
    void SetLanguage(LanguageID lang);

    LanguageID position() const { return selectedLanguage; }
    /// The position of a stored code; any string but the four codes stands for EN.
    static LanguageID SetLangID(std::string_view code);
    /// The code a position applies.
    static std::string GetLangID(LanguageID lang);

    static void describe(TypeBuilder<AccessToLanguage2>& t);

  private:
    LanguageID selectedLanguage = LanguageID::AZ;
};

} // namespace bb
