#pragma once

#include "engine/core/Registry.h"

namespace bb {

/// Locks the picture in landscape-left on start, whatever way the device is held. A desktop
/// window does not turn: there the lock is only kept by the screen services, with a log line.
class GameScreenOrientationControlScript : public Component {
  public:
    void onStart() override;

    static void describe(TypeBuilder<GameScreenOrientationControlScript>& t);
};

} // namespace bb
