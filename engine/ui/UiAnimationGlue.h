#pragma once

namespace bb {

/// Lets animation clips key the interface: "color" and "alpha" of pictures and texts, and
/// "alpha" of canvas groups (their colour reads white). On an object with both, the first
/// of them in the object's component order takes the keys.
void addUiColorTypes();

} // namespace bb
