#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace bb {

class Text;

/// Tells the player once when the preference store cannot save: another copy of the game
/// owns the user folder, or a write failed (a full disk, a read-only folder). Sits on an
/// object with a Text, empty until there is something to say, which it shows for `seconds`
/// of unscaled time in the current language (texts "Notice_SavingOff", "Notice_SaveFailed").
class SaveNotice : public Component {
  public:
    float seconds = 6;

    void onStart() override;
    void update() override;
    /// What is shown now; empty when nothing is.
    const std::string& shown() const;

    static void describe(TypeBuilder<SaveNotice>& t);

  private:
    Ref<Text> text_;
    double shownUntil_ = 0;
};

} // namespace bb
