#pragma once

#include "engine/core/World.h"

#include <string>
#include <vector>

namespace bb {

/// Loads a Tiled map as a scene:
/// - tile layers become drawn terrain, and their solid and one-way tiles become chain
///   colliders on the physics layer named by the layer's "layer" property ("Ground" when
///   unset; a layer with "collision" false is only drawn);
/// - image layers become backgrounds that repeat sideways;
/// - every object of an object layer places the template named by its class, at the
///   object's point (or the centre of its rectangle); its custom properties set fields;
/// - a point object without a class is an empty object at that point (a waypoint);
/// - after the build, every component that checks itself (SelfCheck) is asked, and the
///   first problem refuses the map.
/// Returns the root objects made (their hooks not yet run). Throws DataError naming the map
/// file, the object id and name, and the property at fault.
std::vector<GameObject*> loadTiledScene(World& world, const std::string& file);

} // namespace bb
