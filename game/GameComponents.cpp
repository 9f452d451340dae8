#include "game/GameComponents.h"

namespace bb {
void registerGameComponents() {}
} // namespace bb
