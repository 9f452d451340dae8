#pragma once

#include "engine/core/Registry.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiFields.h"

namespace bb {

class PlayerController;

/// Base of the on-screen walking controls that write the hero's walking direction directly
/// while held. A dead hero ignores the value, and revival resets it.
class WalkControl : public Component, public PointerHandler {
  public:
    void onStart() override;
    void onPointerDown(const UiPointerEvent&) override;
    void onPointerUp(const UiPointerEvent&) override;

  protected:
    /// The direction written on a press: -1, +1, or 0 to write nothing.
    virtual float direction() const = 0;
    Ref<PlayerController> player;
};

/// Walks left while held.
class LeftButton : public WalkControl {
  protected:
    float direction() const override { return -1; }
};

/// Walks right while held.
class RightButton : public WalkControl {
  protected:
    float direction() const override { return 1; }
};

/// Walks the way its setting says while held.
class AxisController : public WalkControl {
  public:
    enum class State { LeftAxis = 0, RightAxis = 1 };
    State NewAxis = State::LeftAxis;
    static void describe(TypeBuilder<AxisController>& t);

  protected:
    float direction() const override;
};

/// Walks right while held, and counts the pointer entries in the log.
class PointerEventsController : public WalkControl {
  public:
    int mouseOnCount = 0;
    void onPointerEnter(const UiPointerEvent&) override;
    static void describe(TypeBuilder<PointerEventsController>& t);

  protected:
    float direction() const override { return 1; }
};

/// The walking direction of a control in data: "LeftAxis" or "RightAxis".
template <class State> struct AxisStateCodec {
    static void read(const Json& v, State& out, LoadContext&) {
        readUiChoice(v, out, {{"LeftAxis", State::LeftAxis}, {"RightAxis", State::RightAxis}});
    }
};
template <> struct FieldCodec<AxisController::State> : AxisStateCodec<AxisController::State> {};

} // namespace bb
