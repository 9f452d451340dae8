#pragma once

#include "engine/core/Component.h"

namespace bb {

/// Removes its object once the AudioSource beside it has finished: the temporary emitter of
/// Audio::playClipAtPoint. It counts in real time, so a paused game does not cut the sound.
class OneShotEmitter : public Component {
  public:
    void update() override;
};

} // namespace bb
