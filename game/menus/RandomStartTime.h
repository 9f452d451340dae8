#pragma once

#include "engine/core/Registry.h"

namespace bb {

/// Starts its object's looping animation at a random speed (1 to 2) and a random point of
/// the loop, so that copies of one animated thing (coins, flames) do not move in step.
class RandomStartTime : public Component {
  public:
    /// The animator layer whose current state is restarted.
    int _layerIndex = 0;

    void onStart() override;

    static void describe(TypeBuilder<RandomStartTime>& t);
};

} // namespace bb
