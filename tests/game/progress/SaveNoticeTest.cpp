/*
 * Checks the texts the player sees when progress cannot be kept, once in the menu and once in a
 * level. Both tests first spoil the user folder for the game's own store, then start the real game
 * over it, compare the text of the notice, and run frames until it is gone. The log's echo is off
 * while they run and on again at the end.
 */
#include "engine/ui/SaveNotice.h"

#include "engine/EngineSetup.h"
#include "engine/platform/Runner.h"
#include "engine/prefs/Prefs.h"
#include "game/GameComponents.h"
#include "game/level/LevelScenes.h"
#include "tests/support/GameWorld.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>
#include <memory>

namespace bb::test {
namespace {

/// The game over the real data with its store in `user`, on the scene `index`.
std::unique_ptr<World> gameOn(int index, const std::filesystem::path& user) {
    auto world = gameRun(user);
    addLevelSceneLoader(*world);
    std::string error;
    EXPECT_TRUE(world->loadBuildList(error) && world->loadScene(index, error)) << error;
    // The tests read the notice right after this, so its text has to be up by the end of this one
    // frame.
    world->runFrame(frame60);
    return world;
}

/// Runs frames for a while and says whether the notice was empty at the end.
bool goneAfter(World& world, const SaveNotice& notice, float seconds) {
    // 6.5 seconds make 390 frames; the cast drops a part frame.
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
        world.runFrame(frame60);
    }
    return notice.shown().empty();
}

TEST(SaveNotice, TheMenuTellsOnceThatASecondCopyOfTheGameDoesNotSave) {
    Log::setEcho(false);
    TestData data;
    // Opened before the game and destroyed after it, so the game's store is the second one on this
    // folder throughout.
    Prefs firstCopy(data.root() / "user");
    auto world = gameOn(0, data.root() / "user");
    const SaveNotice* notice = world->findObjectOfType<SaveNotice>();
    ASSERT_NE(notice, nullptr) << "the main menu holds the notice";
    EXPECT_EQ(notice->shown(),
              "Another copy of the game is running: this one does not save progress.");
    EXPECT_TRUE(goneAfter(*world, *notice, 6.5f)) << "shown for six seconds";
    EXPECT_TRUE(goneAfter(*world, *notice, 1)) << "and only once";
    Log::setEcho(true);
}

TEST(SaveNotice, TheLevelTellsWhenTheRevivePointCannotBeSaved) {
    Log::setEcho(false);
    TestData data;
    // A plain file takes the name of the folder, so nothing can be stored beneath it.
    data.write("user", "a file where the user folder should be");
    auto world = gameOn(1, data.root() / "user");
    const SaveNotice* notice = world->findObjectOfType<SaveNotice>();
    ASSERT_NE(notice, nullptr) << "the HUD holds the notice";
    EXPECT_EQ(notice->shown(),
              "Progress could not be saved; the game tries again at the next save.");
    EXPECT_TRUE(goneAfter(*world, *notice, 6.5f));
    Log::setEcho(true);
}

} // namespace
} // namespace bb::test
