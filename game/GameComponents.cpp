#include "game/GameComponents.h"

#include "engine/core/Registry.h"
#include "game/audio/SoundControl.h"

namespace bb {
void registerGameComponents() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    Registry& r = Registry::global();
    r.add<SoundControl>("SoundControl");
}
} // namespace bb
