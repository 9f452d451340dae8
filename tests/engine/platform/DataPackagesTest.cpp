/*
 * Checks how DataPackages decides whether a scene's files are in, using a fake source whose
 * answers the test sets by hand. Each check() looks up the scene's packages in the manifest, asks
 * the source about them, requests those that are missing and answers Ready or Coming. Failures
 * reported by the source turn into log lines, and a malformed manifest is refused when the object
 * is built.
 */
#include "engine/platform/DataPackages.h"

#include "engine/core/DataFolder.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

namespace bb::test {
namespace {

/// Packages that come when the test says so; counts what was asked for.
struct FakeSource : PackageSource {
    // A package without an entry reports a default State, which counts as not ready and without
    // failures.
    std::map<std::string, State> states;
    std::map<std::string, int> fetches;
    // Only counts the request. The state stays as it is until the test changes it, so a package
    // can stay on its way for as long as a test needs.
    void fetch(const std::string& package) override { ++fetches[package]; }
    State state(const std::string& package) const override {
        const auto found = states.find(package);
        return found == states.end() ? State{} : found->second;
    }
};

// nlohmann::json reads a braced list of pairs that start with a string as an object, and other
// lists as arrays, so each scene maps to an array of package names.
const nlohmann::json manifest = {
    {"first", "menu"},
    {"scenes", {{"menu.json", {"menu"}}, {"levels/one.tmj", {"menu", "one", "shared"}}}}};

class DataPackagesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::clear();
        Log::setEcho(false);
        // The packages member is built before SetUp runs, so this state has to be picked up at
        // check time.
        source->states["menu"].ready = true;
    }
    void TearDown() override { Log::setEcho(true); }
    // packages owns the source; this pointer only lets the tests reach it. It must be declared
    // first, because members are initialised in order and packages takes it over.
    FakeSource* source = new FakeSource;
    DataPackages packages{manifest, "packages.json", std::unique_ptr<PackageSource>(source)};
};

TEST_F(DataPackagesTest, ASceneIsReadyOnceAllItsPackagesAreInAndAsksOnlyForMissingOnes) {
    EXPECT_EQ(packages.check("menu.json"), SceneData::Ready);
    EXPECT_EQ(packages.check("levels/one.tmj"), SceneData::Coming);
    // menu was ready, so it is not asked for, although the scene needs it too.
    EXPECT_EQ(source->fetches, (std::map<std::string, int>{{"one", 1}, {"shared", 1}}));
    source->states["one"].ready = true;
    EXPECT_EQ(packages.check("levels/one.tmj"), SceneData::Coming);
    source->states["shared"].ready = true;
    EXPECT_EQ(packages.check("levels/one.tmj"), SceneData::Ready);
    EXPECT_EQ(packages.check("scenes/unlisted.json"), SceneData::Ready)
        << "a scene the manifest does not name needs no package";
    EXPECT_TRUE(Log::lines().empty());
}

TEST_F(DataPackagesTest, EachFailedDownloadIsLoggedOnceNamingPackageSceneAndReason) {
    source->states["one"] = {
        .ready = false, .failures = 1, .error = "data/one.data: 404 Not Found"};
    // Two checks with the same failure count must give one line; a new line comes only when the
    // count goes up, as it does to 2 below.
    packages.check("levels/one.tmj");
    packages.check("levels/one.tmj");
    ASSERT_EQ(Log::lines().size(), 1u);
    EXPECT_EQ(Log::lines()[0], "data: cannot download package 'one' for levels/one.tmj "
                               "(data/one.data: 404 Not Found), 1 try; trying again");
    EXPECT_EQ(Log::levels()[0], LogLevel::Error);
    source->states["one"].failures = 2;
    EXPECT_EQ(packages.check("levels/one.tmj"), SceneData::Coming);
    ASSERT_EQ(Log::lines().size(), 2u);
    EXPECT_NE(Log::lines()[1].find("2 tries"), std::string::npos) << Log::lines()[1];
}

TEST(DataPackagesManifest, AManifestOfTheWrongShapeIsRefusedNamingTheField) {
    const std::vector<std::pair<nlohmann::json, std::string>> cases = {
        {nlohmann::json::array(),
         "packages.json: field 'scenes': expected an object of scene files"},
        {{{"scenes", {{"a.json", "menu"}}}},
         "packages.json: scene 'a.json': field 'scenes': expected a list of package names"},
        {{{"scenes", {{"a.json", {3}}}}},
         "packages.json: scene 'a.json': field 'scenes': expected package names, got 3"},
    };
    for (const auto& [bad, message] : cases) {
        try {
            DataPackages(bad, "packages.json", std::make_unique<FakeSource>());
            // Reached only if the constructor did not throw, which would mean that the bad
            // manifest was accepted.
            ADD_FAILURE() << "accepted " << bad.dump();
        } catch (const DataError& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
}

} // namespace
} // namespace bb::test
