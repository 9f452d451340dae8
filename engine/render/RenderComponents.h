#pragma once

namespace bb {

/// Registers SpriteRenderer, TileLayerRenderer and Camera.
void registerRenderComponents();

} // namespace bb
