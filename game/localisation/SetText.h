#pragma once

#include "engine/core/Registry.h"
#include "engine/l10n/LocalisedLabel.h"

namespace bb {

class Text;

/// A localised label: its scene object's name is its text key, and its text is the key's
/// text in the current language, again after every language selection and whenever it is
/// shown again (a hidden panel may have missed a selection).
class SetText : public LocalisedLabel {
  public:
    void onStart() override;
    void onEnable() override;
    void Refresh();
    void refreshText() override { Refresh(); }

    static void describe(TypeBuilder<SetText>& t);

  private:
    Ref<Text> myText;
};

} // namespace bb
