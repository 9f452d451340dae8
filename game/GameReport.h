#pragma once

namespace bb {

class Runner;

/// Adds the game's state to the headless report (the hero, the camera, the pause state) and
/// to each line of the trace (the pause state, where the hero and the camera are drawn).
void addGameReport(Runner& runner);

} // namespace bb
