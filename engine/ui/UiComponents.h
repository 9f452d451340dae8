#pragma once

namespace bb {

/// Registers the interface's component types: Canvas, UiRect, CanvasGroup, Image, Text,
/// Button, Slider, EventSystem. Safe to call more than once.
void registerUiComponents();

} // namespace bb
