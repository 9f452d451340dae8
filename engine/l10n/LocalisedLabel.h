#pragma once

#include "engine/core/Component.h"

namespace bb {

/// What the localisation store refreshes after every language selection: a component that
/// puts the text of its key on its label. Register the game's label with this as a base,
/// `Registry::global().add<Label, LocalisedLabel>("Label")`, so that the store finds it
/// (after registerLocalisationComponents, which registers the base).
class LocalisedLabel : public Component {
  public:
    /// Looks the label's text up again in the store's current language.
    virtual void refreshText() = 0;
};

} // namespace bb
