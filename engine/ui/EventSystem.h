#pragma once

#include "engine/core/Registry.h"

namespace bb {

class World;

/// The selected widget and keyboard / gamepad navigation. The arrow keys, the d-pad and the
/// stick move the selection to the nearest interactable button or slider in that direction
/// (a selected slider takes left and right for its value); holding repeats after 0.5 s,
/// every 0.1 s. Submit (Enter, Space, gamepad south) clicks the selected button. With no
/// usable selection a direction selects `firstSelected` when it is set, and nothing
/// otherwise, so a level's on-screen buttons never catch keys meant for play. Pointer
/// presses do not change the selection. Navigation runs in unscaled time, so it works while
/// the game is paused.
///
/// Only one event system is in charge: the first active one (current()).
class EventSystem : public Component {
  public:
    /// The selected object; null when none (or it was destroyed).
    GameObject* selected() const { return selected_.get(); }
    void setSelected(GameObject* object) { selected_ = object; }
    GameObject* firstSelected() const { return firstSelected_.get(); }
    void setFirstSelected(GameObject* object) { firstSelected_ = object; }

    /// The event system in charge, or null.
    static EventSystem* current(const World& world);
    /// Makes `object` the selection of the event system on `holder`; nothing when either is
    /// missing, so a scene without one of them just keeps its selection.
    static void select(GameObject* holder, GameObject* object);

    static void describe(TypeBuilder<EventSystem>& t);

    static constexpr float repeatDelay = 0.5f;
    static constexpr float repeatInterval = 0.1f;

  private:
    friend class UiModule;
    Ref<GameObject> selected_;
    Ref<GameObject> firstSelected_;
    // Direction held in the last frame (0 none, 1 left, 2 right, 3 up, 4 down) and the time
    // to its next repeat.
    int heldDirection_ = 0;
    float repeatIn_ = 0;
};

} // namespace bb
