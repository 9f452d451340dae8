#pragma once

#include "engine/ui/UiTypes.h"

namespace bb {

/// Pointer reports of the interface, for a component of an interface object that also
/// derives from this (the on-screen walking controls, buttons, sliders):
/// `class WalkControl : public Component, public PointerHandler`.
///
/// Each pointer (the mouse, every touch finger) is followed on its own. The object under a
/// pointer is the topmost picture (or text with raycastTarget) under it; the handler object
/// is the nearest object from there up through the parents that has an enabled
/// PointerHandler component.
/// - Enter and exit go to every handler object from the one under the pointer up to the
///   canvas, when the pointer comes over or leaves it. A finger enters where it touches down
///   (before its down report) and exits when it lifts (after its up report).
/// - Down goes to the handler object under the pointer; up and drag go to the object that
///   got the down, wherever the pointer is by then.
/// - Click follows an up over the same handler object that got the down.
/// Reports reach handlers under a non-interactable canvas group too (buttons and sliders
/// refuse them themselves); a group that does not block raycasts lets them through.
class PointerHandler {
  public:
    virtual ~PointerHandler() = default;
    virtual void onPointerEnter(const UiPointerEvent&) {}
    virtual void onPointerExit(const UiPointerEvent&) {}
    virtual void onPointerDown(const UiPointerEvent&) {}
    virtual void onPointerUp(const UiPointerEvent&) {}
    virtual void onPointerClick(const UiPointerEvent&) {}
    /// The pointer moved while held after a down on this object.
    virtual void onPointerDrag(const UiPointerEvent&) {}
};

} // namespace bb
