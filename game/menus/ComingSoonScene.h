#pragma once

#include "engine/core/Registry.h"

namespace bb {

/// Stands in for a scene not made yet (a level, the story, the end): says so, and leads on to
/// `nextScene` (its continue button) or back to the menu (its back button, Escape or B).
class ComingSoonScene : public Component {
  public:
    /// Where continue leads; the menu when not set.
    int nextScene = 0;
    Ref<GameObject> firstSelected;

    void onStart() override;
    void update() override;

    void Continue();
    void BackToMenu();

    static void describe(TypeBuilder<ComingSoonScene>& t);

  private:
    bool leaving = false;
};

} // namespace bb
