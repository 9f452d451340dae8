#pragma once

#include "tools/autoplay/Planner.h"

#include <string>
#include <vector>

namespace bb {

/// The input script of the segments, as `--input` reads it: one line for each key that goes
/// down or up, stamped with the frame it does so in, as the game's recorder stamps it. All
/// keys are let go in the frame after the last segment, which so marks the end of the run.
std::string keyScript(const std::vector<Segment>& segments);

} // namespace bb
