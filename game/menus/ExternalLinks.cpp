/*
 * Sends two scene-bound operations down one shared path, which logs an empty address and hands any
 * other text to the screen services unchanged.
 */
#include "game/menus/ExternalLinks.h"

#include "engine/core/Log.h"
#include "engine/screen/Screen.h"

namespace bb {

void ExternalLinks::describe(TypeBuilder<ExternalLinks>& t) {
    t.field("socialPage", &ExternalLinks::socialPage)
        .field("storePage", &ExternalLinks::storePage)
        .operation("OpenFacebookPage", &ExternalLinks::OpenFacebookPage)
        .operation("OpenGooglePlayPage", &ExternalLinks::OpenGooglePlayPage);
}

void ExternalLinks::OpenFacebookPage() {
    open(socialPage, "socialPage");
}

void ExternalLinks::OpenGooglePlayPage() {
    open(storePage, "storePage");
}

// The field name serves the log line alone; keep it equal to the name registered in describe, so
// that the message leads to the setting that is empty.
void ExternalLinks::open(const std::string& address, const char* field) {
    if (address.empty()) {
        Log::line("ExternalLinks on '" + gameObject().name() + "': field '" + field +
                  "' holds no address; nothing opened");
        return;
    }
    Screen::of(world()).openUrl(address);
}

} // namespace bb
