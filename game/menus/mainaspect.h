#pragma once

#include "engine/core/Registry.h"

namespace bb {

/// Lets the device turn the picture between the landscape orientations on start, never to
/// portrait. A desktop window does not turn: there it is only kept by the screen services,
/// with a log line.
class mainaspect : public Component {
  public:
    void onStart() override;

    static void describe(TypeBuilder<mainaspect>& t);
};

} // namespace bb
