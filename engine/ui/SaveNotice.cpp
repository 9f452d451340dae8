/*
 * Polls the preference store in each update and shows a pending notice in the Text on the same
 * object until a deadline in unscaled time.
 */
#include "engine/ui/SaveNotice.h"

#include "engine/core/World.h"
#include "engine/l10n/Localisation.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"

namespace bb {

void SaveNotice::onStart() {
    text_ = gameObject().getComponent<Text>();
    if (text_) {
        text_->setText("");
    }
}

void SaveNotice::update() {
    auto* prefs = world().module<Prefs>();
    if (!text_ || prefs == nullptr) {
        return;
    }
    const double now = world().time().unscaledTime();
    const Prefs::Notice notice = prefs->takeNotice();
    if (notice != Prefs::Notice::None) {
        const std::string key =
            notice == Prefs::Notice::SavingOff ? "Notice_SavingOff" : "Notice_SaveFailed";
        Localisation* texts = Localisation::of(world());
        text_->setText(texts != nullptr ? texts->text(key) : key);
        // A newer notice replaces the text and restarts the time: taken at 10 with the default 6
        // seconds, it clears in the first update at 16 or later.
        shownUntil_ = now + seconds;
    } else if (now >= shownUntil_ && !text_->text().empty()) {
        text_->setText("");
    }
}

const std::string& SaveNotice::shown() const {
    // Static, because the returned reference must outlive the call.
    static const std::string none;
    return text_ ? text_->text() : none;
}

void SaveNotice::describe(TypeBuilder<SaveNotice>& t) {
    t.field("seconds", &SaveNotice::seconds);
}

} // namespace bb
