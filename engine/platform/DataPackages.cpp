/*
 * Tells the world whether the downloaded packages of a scene have arrived. The constructor turns
 * the manifest into a map from scene file to package names; check looks a scene up there, asks the
 * source for what is missing and logs new failures. In a browser build the source is a thin layer
 * over functions of the page's Module object, and installDataPackages hands check to the world as
 * its scene data test. In other builds that function does nothing.
 */
#include "engine/platform/DataPackages.h"

#include "engine/core/DataFolder.h"
#include "engine/core/Log.h"

#include <fstream>
#include <sstream>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace bb {

DataPackages::DataPackages(const nlohmann::json& manifest, const std::string& manifestName,
                           std::unique_ptr<PackageSource> source)
    : source_(std::move(source)) {
    const auto scenes = manifest.find("scenes");
    // The lookup above may run before this test because find gives end() on JSON that is not an
    // object.
    if (!manifest.is_object() || scenes == manifest.end() || !scenes->is_object()) {
        throw DataError(manifestName, {}, "scenes", "expected an object of scene files");
    }
    for (const auto& [scene, packages] : scenes->items()) {
        if (!packages.is_array()) {
            throw DataError(manifestName, DataError::named("scene", scene), "scenes",
                            "expected a list of package names");
        }
        for (const auto& package : packages) {
            if (!package.is_string()) {
                throw DataError(manifestName, DataError::named("scene", scene), "scenes",
                                "expected package names, got " + shownValue(package));
            }
            // A scene with an empty list never gets here, so it has no entry and check calls it
            // Ready.
            scenePackages_[scene].push_back(package.get<std::string>());
        }
    }
}

SceneData DataPackages::check(const std::string& sceneFile) {
    const auto found = scenePackages_.find(sceneFile);
    if (found == scenePackages_.end()) {
        return SceneData::Ready;
    }
    SceneData data = SceneData::Ready;
    // The loop goes on past a missing package, so one call asks for all of them. A package counts
    // as Coming in the call that fetches it, even if the fetch ends at once; a later call sees it
    // ready.
    for (const std::string& package : found->second) {
        if (!source_->state(package).ready) {
            source_->fetch(package);
            reportFailures(package, sceneFile);
            data = SceneData::Coming;
        }
    }
    return data;
}

void DataPackages::reportFailures(const std::string& package, const std::string& sceneFile) {
    const PackageSource::State state = source_->state(package);
    int& logged = failuresLogged_[package];
    // The count starts at 0 for a package not seen before. A rise from 0 to 1 logs "1 try",
    // further checks at 1 stay quiet, and a jump from 1 to 3 logs one line with "3 tries".
    if (state.failures > logged) {
        logged = state.failures;
        Log::error("data: cannot download package '" + package + "' for " + sceneFile + " (" +
                   state.error + "), " + std::to_string(state.failures) +
                   (state.failures == 1 ? " try" : " tries") + "; trying again");
    }
}

#ifdef __EMSCRIPTEN__
namespace {

// The page's side is in dist/web/pre.js.
EM_JS(void, fetchPagePackage, (const char* name), { Module.fetchDataPackage(UTF8ToString(name)); });
EM_JS(int, pagePackageReady, (const char* name),
      { return Module.dataPackage(UTF8ToString(name)).ready ? 1 : 0; });
EM_JS(int, pagePackageFailures, (const char* name),
      { return Module.dataPackage(UTF8ToString(name)).failures; });
EM_JS(void, pagePackageError, (const char* name, char* out, int size),
      { stringToUTF8(Module.dataPackage(UTF8ToString(name)).error, out, size); });

class PagePackages : public PackageSource {
  public:
    void fetch(const std::string& package) override { fetchPagePackage(package.c_str()); }
    State state(const std::string& package) const override {
        State state{.ready = pagePackageReady(package.c_str()) != 0,
                    .failures = pagePackageFailures(package.c_str())};
        if (state.failures > 0) {
            char error[256] = {};
            pagePackageError(package.c_str(), error, sizeof error);
            state.error = error;
        }
        return state;
    }
};

// Where the page writes the manifest, beside the data folder rather than in it.
constexpr const char* pageManifest = "/packages.json";

} // namespace

void installDataPackages(World& world) {
    std::ifstream in(pageManifest, std::ios::binary);
    if (!in) {
        return;
    }
    std::stringstream text;
    text << in.rdbuf();
    try {
        // Shared, because the callback below goes on using it after this function has returned.
        auto packages = std::make_shared<DataPackages>(
            parseJson(text.str(), pageManifest), pageManifest, std::make_unique<PagePackages>());
        world.setSceneDataCheck(
            [packages](const std::string& file) { return packages->check(file); });
    } catch (const DataError& e) {
        Log::error(std::string(e.what()) + "; the scenes load without waiting for their data");
    }
}
#else
void installDataPackages(World&) {}
#endif

} // namespace bb
