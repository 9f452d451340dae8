#pragma once

#include "engine/core/FieldCodec.h"

namespace bb {

class GameObject;
class Runner;
class World;

/// Where an object is drawn this frame, [x, y], as the trace writes positions.
Json drawnAt(GameObject& object, World& world);

/// Adds the game's state to the headless report (the hero, the camera, the pause state) and
/// to each line of the trace (the pause state, where the hero and the camera are drawn).
void addGameReport(Runner& runner);

} // namespace bb
