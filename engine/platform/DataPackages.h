#pragma once

#include "engine/core/World.h"

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace bb {

/// Where a browser page's data packages come from: each asked for by name, then either in
/// (its files unpacked into the data folder) or still coming after some failed downloads.
class PackageSource {
  public:
    struct State {
        bool ready = false;
        int failures = 0;
        std::string error; // of the last failed download
    };
    virtual ~PackageSource() = default;
    /// Starts the download unless it has started; a failed one is tried again by the source.
    virtual void fetch(const std::string& package) = 0;
    virtual State state(const std::string& package) const = 0;
};

/// The data of a page that downloads it in packages (made by tools/web/packages): which
/// packages each scene needs, asked for when the scene is, and whether they are in.
class DataPackages {
  public:
    /// `manifest` is {"scenes": {SCENE FILE: [PACKAGE, ...]}, ...}; throws DataError naming
    /// `manifestName` and the field when it says otherwise.
    DataPackages(const nlohmann::json& manifest, const std::string& manifestName,
                 std::unique_ptr<PackageSource> source);

    /// Ready once every package of the scene is in; a scene the manifest does not name needs
    /// none. Asks for the missing ones, and logs each failed download, naming the package,
    /// the scene and the reason.
    SceneData check(const std::string& sceneFile);

  private:
    void reportFailures(const std::string& package, const std::string& sceneFile);

    std::map<std::string, std::vector<std::string>> scenePackages_;
    std::map<std::string, int> failuresLogged_;
    std::unique_ptr<PackageSource> source_;
};

/// In a browser page: reads the manifest the page unpacked and makes the world wait for each
/// scene's packages. Elsewhere, and for a page with no manifest, all data is on disk.
void installDataPackages(World& world);

} // namespace bb
