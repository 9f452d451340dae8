#pragma once

#include <string>
#include <vector>

namespace bb {

class GameData;
class World;

/// The sound files (".ogg", ".wav") a scene file names, in its own text and in the templates
/// it names, and in theirs.
std::vector<std::string> soundReferences(GameData& data, const std::string& sceneFile);

/// Decodes the sounds a scene names side by side on worker threads before the scene is built:
/// one after another, they were most of a level's load time.
void prefetchSceneSounds(World& world, const std::string& sceneFile);

} // namespace bb
