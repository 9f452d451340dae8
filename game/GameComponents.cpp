#include "game/GameComponents.h"

#include "engine/core/Registry.h"
#include "game/audio/SoundControl.h"
#include "game/enemies/Enemy_Class.h"
#include "game/player/TimeControlClass.h"
#include "game/progress/SaveSystem.h"

namespace bb {
void registerGameComponents() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    Registry& r = Registry::global();
    // Bases before the kinds derived from them: a kind takes its base's fields when added.
    r.add<Enemy_Class>("Enemy_Class");
    r.add<SoundControl>("SoundControl");
    r.add<SaveSystem>("SaveSystem");
    r.add<TimeControlClass>("TimeControlClass");
}
} // namespace bb
