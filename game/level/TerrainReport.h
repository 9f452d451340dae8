#pragma once

namespace bb {

class Runner;

/// Adds the moving and falling terrain, rocks, levers, tutorial panels and shattered fragments
/// to each line of the trace, with the hero's simulated position, so that a headless run
/// shows who stood on what.
void addTerrainReport(Runner& runner);

} // namespace bb
