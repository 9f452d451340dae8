#pragma once

#include "engine/core/Registry.h"

#include <string>
#include <string_view>

namespace bb {

/// The main menu's language button: AZ → EN → RU → AZ. The choice is stored under
/// "GameLanguage" and applied 0.1 s after every start of the menu.
class AccessToLanguage : public Component {
  public:
    void onStart() override;
    void ChangeLanguage();
    void SetLanguage(const std::string& lang);

    const std::string& language() const { return gamelanguage; }
    /// The code after `code` in the menu's cycle. German, which only the in-level selector
    /// offers, goes on to Russian as it does there; any other string starts over at AZ.
    static std::string nextLanguage(std::string_view code);

    static void describe(TypeBuilder<AccessToLanguage>& t);

  private:
    Routine CheckLanguage();

    std::string gamelanguage = "EN";
};

} // namespace bb
