#pragma once

namespace bb {

class Runner;

/// Adds the game's state to the headless report: the hero, the camera, the pause state.
void addGameReport(Runner& runner);

} // namespace bb
