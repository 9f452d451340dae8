/*
 * Adds the drawing components to the global registry under their names. The work sits in the
 * initialiser of a function static, so it runs on the first call and later calls do nothing.
 */
#include "engine/render/RenderComponents.h"

#include "engine/render/Camera.h"
#include "engine/render/LevelBounds.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TileLayerRenderer.h"

namespace bb {

void registerRenderComponents() {
    static const bool once = [] {
        Registry::global().add<SpriteRenderer>("SpriteRenderer");
        Registry::global().add<TileLayerRenderer>("TileLayerRenderer");
        Registry::global().add<Camera>("Camera");
        Registry::global().add<LevelBounds>("LevelBounds");
        return true;
    }();
    (void)once;
}

} // namespace bb
