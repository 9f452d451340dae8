/*
 * Registers the loader for .tmj maps, which creates the map's objects first and then searches the
 * roots, accepting the first that yields a PlayerController and throwing DataError otherwise.
 */
#include "game/level/LevelScenes.h"

#include "engine/tiled/TiledScene.h"
#include "game/player/PlayerController.h"

namespace bb {

void addLevelSceneLoader(World& world) {
    world.addSceneLoader(".tmj", [](World& w, const std::string& file) {
        for (GameObject* root : loadTiledScene(w, file)) {
            if (root->getComponentInChildren<PlayerController>() != nullptr) {
                return;
            }
        }
        throw DataError(file + ": no object places the hero (a template with a PlayerController)");
    });
}

} // namespace bb
