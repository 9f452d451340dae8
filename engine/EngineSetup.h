#pragma once

namespace bb {

class World;
class Window;
struct RunOptions;

/// Registers every engine component type (colliders, sprites, sources, widgets...).
void registerEngineComponents();

/// Adds the engine modules to a new world. `window` is null when running headless.
void installEngineModules(World& world, const RunOptions& options, Window* window);

} // namespace bb
