#pragma once

namespace bb {

class World;

/// Level maps load as scenes only when they hold the hero: a map without one is refused.
void addLevelSceneLoader(World& world);

} // namespace bb
