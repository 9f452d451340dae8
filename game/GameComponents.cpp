#include "game/GameComponents.h"

#include "engine/core/Registry.h"
#include "game/player/CameraFollow.h"
#include "game/player/ParallaxEffect.h"

namespace bb {

void registerGameComponents() {
    static const bool once = [] {
        Registry& r = Registry::global();
        r.add<CameraFollow>("CameraFollow");
        r.add<ParallaxEffect>("ParallaxEffect");
        return true;
    }();
    (void)once;
}

} // namespace bb
