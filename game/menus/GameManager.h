#pragma once

#include "engine/core/Registry.h"

namespace bb {

/// Lives for the whole run from the first visit of the menu on: the first one survives scene
/// loads and shows the opening; a later one, brought by the next load of the menu, removes
/// itself.
class GameManager : public Component {
  public:
    /// The surviving manager; empty before the first menu visit.
    static Ref<GameManager> instance;
    /// 1 once the opening has been shown in this run. Kept in memory only: a new run of the
    /// application shows the opening again.
    static int num;

    void onCreate() override;

    static void describe(TypeBuilder<GameManager>& t);

  private:
    Ref<GameObject> Opening;
};

} // namespace bb
