#include "game/GameComponents.h"

#include "engine/core/Registry.h"
#include "game/audio/SoundControl.h"
#include "game/progress/SaveSystem.h"

namespace bb {
void registerGameComponents() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    Registry& r = Registry::global();
    r.add<SoundControl>("SoundControl");
    r.add<SaveSystem>("SaveSystem");
}
} // namespace bb
