#pragma once

#include "engine/core/Registry.h"
#include "engine/ui/PointerHandler.h"
#include "game/player/WalkControl.h"

namespace bb {

class Button;
class PlayerController;

/// The fullest on-screen walking control: a press counts only after the pointer entered it,
/// sliding off stops the walk at once, and a dead hero is not steered.
class MyAxisController : public Component, public PointerHandler {
  public:
    enum class State { LeftAxis = 0, RightAxis = 1 };
    State NewAxis = State::LeftAxis;

    void onStart() override;
    void onPointerEnter(const UiPointerEvent&) override;
    void onPointerDown(const UiPointerEvent&) override;
    void onPointerUp(const UiPointerEvent&) override;
    void onPointerExit(const UiPointerEvent&) override;
    static void describe(TypeBuilder<MyAxisController>& t);

  private:
    Ref<Button> button;
    Ref<PlayerController> player;
    bool ispointeractive = false;
};

template <> struct FieldCodec<MyAxisController::State> : AxisStateCodec<MyAxisController::State> {};

} // namespace bb
