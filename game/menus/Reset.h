#pragma once

#include "engine/core/Registry.h"

namespace bb {

/// The reload key ("Reset" in data/input.json, R): loads the scene on show again from its
/// start. A development key only, so that a player cannot throw a level away by one key: it
/// works in development builds, or in a run started with --dev-keys.
class Reset : public Component {
  public:
    /// Whether the key works in this run.
    static bool developmentKeys;

    void update() override;

    static void describe(TypeBuilder<Reset>& t);
};

} // namespace bb
