/*
 * Pins how the static fields of SaveSystem travel to and from the preference store: what loading
 * and saving touch, the key names, the ranges, and a world without a store. The fields are shared
 * by the whole process, so the fixture puts back a snapshot from process start before and after
 * each of its tests. Whole sets of fields are compared as one value, and what reached the file is
 * read through a second store over the same folder.
 */
#include "game/progress/SaveSystem.h"

#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "tests/engine/audio/AudioFixtures.h"
#include "tests/support/TestData.h"

#include <array>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace bb::test {
namespace {

/// The level fields by hand, so that a mix-up of fields and keys inside SaveSystem shows.
const std::array<int*, 10> activeFields = {
    &SaveSystem::islevelactive_1, &SaveSystem::islevelactive_2, &SaveSystem::islevelactive_3,
    &SaveSystem::islevelactive_4, &SaveSystem::islevelactive_5, &SaveSystem::islevelactive_6,
    &SaveSystem::islevelactive_7, &SaveSystem::islevelactive_8, &SaveSystem::islevelactive_9,
    &SaveSystem::islevelactive_10};
// Index 0 is level 1, as in activeFields, so the tests index both with level - 1.
const std::array<int*, 10> starFields = {&SaveSystem::levelstars_1, &SaveSystem::levelstars_2,
                                         &SaveSystem::levelstars_3, &SaveSystem::levelstars_4,
                                         &SaveSystem::levelstars_5, &SaveSystem::levelstars_6,
                                         &SaveSystem::levelstars_7, &SaveSystem::levelstars_8,
                                         &SaveSystem::levelstars_9, &SaveSystem::levelstars_10};

// The watched fields copied by value, so that one comparison covers them together. Here `sound` is
// the on/off switch and `effects` the volume of the sounds.
struct Fields {
    std::string language;
    std::array<int, 10> active{}, stars{};
    int sound = 0;
    float music = 0, effects = 0;
    // Floats are compared exactly. That works because the tests save values such as -12.5 and -30,
    // which a float holds without rounding.
    bool operator==(const Fields&) const = default;
};

Fields current() {
    // The order must follow the members of Fields: music before effects. Both are floats, so a
    // swap would still compile.
    Fields f{SaveSystem::gamelanguage, {}, {}, SaveSystem::issoundactive, SaveSystem::musicvolume,
             SaveSystem::soundvolume};
    for (std::size_t i = 0; i < 10; ++i) {
        f.active[i] = *activeFields[i];
        f.stars[i] = *starFields[i];
    }
    return f;
}

// The inverse of current(): writes through the pointers into the static fields themselves.
void restore(const Fields& f) {
    SaveSystem::gamelanguage = f.language;
    for (std::size_t i = 0; i < 10; ++i) {
        *activeFields[i] = f.active[i];
        *starFields[i] = f.stars[i];
    }
    SaveSystem::issoundactive = f.sound;
    SaveSystem::musicvolume = f.music;
    SaveSystem::soundvolume = f.effects;
}

// Taken before any test runs: the values the process starts with.
const Fields atProcessStart = current();

class SaveStore : public ::testing::Test {
  protected:
    void SetUp() override {
        // Other suites in the same process may have changed the fields, so the fixture does not
        // rely on its TearDown alone.
        restore(atProcessStart);
        // Some tests count the log lines or expect none, so lines from earlier tests have to go.
        Log::clear();
        world = std::make_unique<World>(data.root());
        auto module = std::make_unique<Prefs>(folder());
        // Taken before the move, since the world owns the module afterwards. The pointer is good
        // for as long as `world` lives.
        store = module.get();
        world->addModule(std::move(module));
    }
    void TearDown() override { restore(atProcessStart); }
    std::filesystem::path folder() const { return data.root() / "user"; }
    /// A store over the same folder, as the next run of the game would see it.
    std::unique_ptr<Prefs> nextRun() const { return std::make_unique<Prefs>(folder()); }

    // Declared before `world` and so destroyed after it: the folder outlives the store that works
    // in it.
    TestData data;
    std::unique_ptr<World> world;
    Prefs* store = nullptr;
};

TEST_F(SaveStore, FirstStartWithAnEmptyStore) {
    // Level 1 open, the other nine closed, no stars, sound on and both volumes at 0.
    Fields expected{"EN", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {}, 1, 0.0f, 0.0f};
    EXPECT_EQ(atProcessStart, expected);
    SaveSystem::LoadStaticGame(*world);
    EXPECT_EQ(current(), expected);
    EXPECT_EQ(store->size(), 0u) << "loading writes nothing";
}

// Every key the save store mirrors, by its saved name, with a value unlike its default.
void writeProgress(Prefs& p) {
    p.setString("GameLanguage", "RU");
    for (int level = 1; level <= 10; ++level) {
        // Level 1 gets 2 stars, level 2 gets 3, level 3 gets 1, and so on. No level gets the
        // default 0, and neighbours always differ, so a key that is off by one shows.
        p.setInt("LevelStars_" + std::to_string(level), level % 3 + 1);
        if (level >= 2) {
            p.setInt("IsLevelActive_" + std::to_string(level), 1);
        }
    }
    p.setFloat("SoundLevel", -12.5f);
    p.setFloat("MusicLevel", -30.0f);
    p.setInt("IsSoundActive", 0);
}

// What the fields must hold after loading the keys of writeProgress, with the same star formula.
// Level 1 counts as active although writeProgress writes no key for it.
Fields progress() {
    Fields f{"RU", {}, {}, 0, -30.0f, -12.5f};
    for (int level = 1; level <= 10; ++level) {
        f.active[level - 1] = 1;
        f.stars[level - 1] = level % 3 + 1;
    }
    return f;
}

TEST_F(SaveStore, EveryMirroredKeyComesBackFromTheFileOfAnEarlierRun) {
    writeProgress(*store);
    store->setInt("IsLevelActive_1", 0); // not a key of the game: level 1 stays open
    // The second store sees only what is in the file, so the values must be flushed before it
    // opens.
    ASSERT_TRUE(store->flush());
    auto later = nextRun();
    SaveSystem::LoadStaticGame(*later);
    EXPECT_EQ(current(), progress());
}

TEST_F(SaveStore, SavingWritesTheSettingsOnlyAndFlushes) {
    // Every level is open and has stars in memory, so an unlock or star key written by the save
    // would show up in the file.
    restore(progress());
    SaveSystem::gamelanguage = "AZ";
    SaveSystem::SaveStaticGame(*world);
    EXPECT_FALSE(store->hasUnsavedChanges());
    const auto saved = nextRun()->toJson();
    EXPECT_EQ(saved, (Json{{"GameLanguage", "AZ"},
                           {"IsSoundActive", 0},
                           {"MusicLevel", -30.0f},
                           {"SoundLevel", -12.5f}}))
        << "unlocks and stars reach the store only through the level finish";

    // Without this reset the fields would still hold the saved values, and a load that read
    // nothing would pass.
    restore(atProcessStart);
    SaveSystem::LoadStaticGame(*nextRun());
    Fields expected = atProcessStart;
    expected.language = "AZ";
    expected.sound = 0;
    expected.music = -30.0f;
    expected.effects = -12.5f;
    EXPECT_EQ(current(), expected);
}

// A missing key falls back to the present value of its field, not to the value at process start.
// The second load finds an empty store and therefore keeps what the first one read.
TEST_F(SaveStore, AnEraseInTheSameRunLeavesTheFieldsAsTheyWere) {
    writeProgress(*store);
    SaveSystem::LoadStaticGame(*world);
    store->deleteAll();
    SaveSystem::LoadStaticGame(*world);
    EXPECT_EQ(current(), progress()) << "each field is its own default";
    EXPECT_EQ(store->size(), 0u);

    SaveSystem::SaveStaticGame(*world);
    EXPECT_EQ(store->size(), 4u) << "only the settings are written back";
    EXPECT_FALSE(store->hasKey("LevelStars_1"));
    EXPECT_FALSE(store->hasKey("IsLevelActive_2"));
}

TEST_F(SaveStore, AWorldWithoutAStoreIsReportedAndChangesNothing) {
    TestData other;
    // Gets no Prefs module, unlike the world of the fixture.
    World bare(other.root());
    // Differs from the starting value "EN", so a load that fell back to the defaults would be
    // noticed.
    SaveSystem::gamelanguage = "RU";
    SaveSystem::LoadStaticGame(bare);
    SaveSystem::SaveStaticGame(bare);
    EXPECT_EQ(SaveSystem::gamelanguage, "RU");
    EXPECT_TRUE(logHas("SaveSystem.LoadStaticGame: the world has no preference store"));
    EXPECT_TRUE(logHas("SaveSystem.SaveStaticGame: the world has no preference store"));
}

// The names are spelled out as literals because files already on disk use them: renaming a key
// would leave its saved value unread. The mixed styles, such as "HUDLANG" beside "player_posx",
// must therefore stay.
TEST(SaveKeyNames, OfTheKeysOthersWriteAreTheNamesSavedFilesHold) {
    // The mirrored keys are covered by the round trip above, by their saved names.
    const std::vector<std::pair<std::string_view, std::string_view>> keys = {
        {SaveKeys::HudLanguage, "HUDLANG"},        {SaveKeys::PlayerPosX, "player_posx"},
        {SaveKeys::PlayerPosY, "player_posy"},     {SaveKeys::PlayerPosZ, "player_posz"},
        {SaveKeys::PlayerScaleX, "player_scalex"}, {SaveKeys::PlayerScaleY, "player_scaley"},
        {SaveKeys::PlayerScaleZ, "player_scalez"}, {SaveKeys::PlayAnim, "PlayAnim"},
        {SaveKeys::GameOpened, "GameOpened"},
    };
    for (const auto& [key, saved] : keys) {
        EXPECT_EQ(key, saved);
    }
}

TEST(SaveLevelFields, ReachEachLevelAndNothingOutside) {
    for (int level = 1; level <= 10; ++level) {
        EXPECT_EQ(SaveSystem::islevelactive(level), activeFields[level - 1]) << level;
        EXPECT_EQ(SaveSystem::levelstars(level), starFields[level - 1]) << level;
    }
    // 0 and 11 are the nearest misses on either side of the valid range 1 to 10. Callers get null
    // there and have to check for it.
    for (int outside : {0, 11, -1}) {
        EXPECT_EQ(SaveSystem::islevelactive(outside), nullptr);
        EXPECT_EQ(SaveSystem::levelstars(outside), nullptr);
    }
}

} // namespace
} // namespace bb::test

namespace bb::test {
namespace {

// A damaged or hand-edited store: every value comes back in range, and the log names the key.
TEST_F(SaveStore, ADamagedStoreIsBroughtIntoRangeWithOneLineEach) {
    // Eight bad values, one for each rule. Stars are held to 0..3 (7 becomes 3, -2 becomes 0),
    // flags to 0 or 1 (-1 becomes 0, 5 and 9 become 1), volumes to quietestDb..0, and an unknown
    // language becomes "EN".
    store->setInt(SaveKeys::LevelStars(1), 7);
    store->setInt(SaveKeys::LevelStars(4), -2);
    store->setInt(SaveKeys::IsLevelActive(2), -1);
    store->setInt(SaveKeys::IsLevelActive(3), 5);
    store->setFloat(SaveKeys::MusicLevel, -1e9f);
    store->setFloat(SaveKeys::SoundLevel, 1e9f);
    store->setInt(SaveKeys::IsSoundActive, 9);
    store->setString(SaveKeys::GameLanguage, "XX");
    SaveSystem::LoadStaticGame(*store);

    EXPECT_EQ(SaveSystem::levelstars_1, 3);
    EXPECT_EQ(SaveSystem::levelstars_4, 0);
    EXPECT_EQ(SaveSystem::islevelactive_2, 0);
    EXPECT_EQ(SaveSystem::islevelactive_3, 1);
    EXPECT_EQ(SaveSystem::musicvolume, SaveSystem::quietestDb);
    EXPECT_EQ(SaveSystem::soundvolume, 0.0f);
    EXPECT_EQ(SaveSystem::issoundactive, 1);
    EXPECT_EQ(SaveSystem::gamelanguage, "EN");
    // Six of the eight lines are checked by their text. The count below also covers the two
    // others, for IsLevelActive_3 and IsSoundActive.
    for (const char* line : {"\"LevelStars_1\" holds 7", "\"LevelStars_4\" holds -2",
                             "\"IsLevelActive_2\" holds -1", "\"MusicLevel\" holds -1e+09 dB",
                             "\"SoundLevel\" holds 1e+09 dB", "\"GameLanguage\" holds \"XX\""}) {
        EXPECT_TRUE(logHas(line)) << line;
    }
    EXPECT_EQ(Log::lines().size(), 8u) << "one line per damaged value";

    // The store itself refuses a value that is not a number; one that slips in is full level.
    SaveSystem::musicvolume = std::numeric_limits<float>::quiet_NaN();
    // With the key gone the load takes the field itself as the default, so the NaN planted there
    // reaches the range check. Comparisons with NaN are false, so limits alone would let it
    // through; it has to be caught by itself.
    store->deleteKey(SaveKeys::MusicLevel);
    SaveSystem::LoadStaticGame(*store);
    EXPECT_EQ(SaveSystem::musicvolume, 0.0f);
}

TEST_F(SaveStore, SoundValuesPassUntouchedAndUnlogged) {
    store->setInt(SaveKeys::LevelStars(2), 2);
    store->setInt(SaveKeys::IsLevelActive(2), 1);
    // Must come back unchanged, so quietestDb may not be raised above -80.
    store->setFloat(SaveKeys::MusicLevel, -80.0f);
    store->setFloat(SaveKeys::SoundLevel, -12.5f);
    store->setString(SaveKeys::GameLanguage, "RU");
    SaveSystem::LoadStaticGame(*store);
    EXPECT_EQ(SaveSystem::levelstars_2, 2);
    EXPECT_EQ(SaveSystem::islevelactive_2, 1);
    EXPECT_EQ(SaveSystem::musicvolume, -80.0f);
    EXPECT_EQ(SaveSystem::soundvolume, -12.5f);
    EXPECT_EQ(SaveSystem::gamelanguage, "RU");
    EXPECT_TRUE(Log::lines().empty());
}

} // namespace
} // namespace bb::test
