#pragma once

#include "engine/core/Registry.h"

#include <string>

namespace bb {

/// The menu's two outward links, opened in the player's browser. The addresses are set in the
/// scene; only http and https addresses are opened, anything else is refused with a log line.
class ExternalLinks : public Component {
  public:
    /// The game's page on social media.
    std::string socialPage;
    /// The game's page in the store.
    std::string storePage;

    void OpenFacebookPage();
    void OpenGooglePlayPage();

    static void describe(TypeBuilder<ExternalLinks>& t);

  private:
    void open(const std::string& address, const char* field);
};

} // namespace bb
