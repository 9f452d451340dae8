#pragma once

namespace bb {
/// Registers every game component type with the engine's registry.
void registerGameComponents();
} // namespace bb
