#pragma once

#include "engine/core/Registry.h"

#include <vector>

namespace bb {

/// A holder of alternative hints: on start it hides every active object below it and shows
/// one of them, drawn at random, so each start offers another piece of advice.
class AdviceActivation : public Component {
  public:
    void onStart() override;

    /// The holder (first) and the active objects below it, depth first, as collected.
    const std::vector<Ref<GameObject>>& collected() const { return allChildren; }

  private:
    void collect(GameObject& object);
    std::vector<Ref<GameObject>> allChildren;
};

} // namespace bb
