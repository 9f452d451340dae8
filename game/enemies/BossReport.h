#pragma once

namespace bb {

class Runner;

/// Adds a `boss` entry to each line of the trace in a level with the boss: where it is drawn
/// and which way it faces, its health and bar, its zones' flags, the state its animator plays,
/// the active hero's health and whether the level has finished.
void addBossReport(Runner& runner);

} // namespace bb
