#pragma once

#include "engine/tiled/TiledScene.h"

#include <string>

namespace bb::test {

/// Loads a Tiled map as the world's scene; the loader's error, or "" on success.
inline std::string loadMap(World& world, const std::string& file) {
    world.addSceneLoader(".tmj", [](World& w, const std::string& f) { loadTiledScene(w, f); });
    std::string error;
    world.loadSceneFile(file, error);
    return error;
}

} // namespace bb::test
