/*
 * Feeds missing, broken, oversized and misplaced files to the engine's readers and checks the
 * error each one gives. DataFolder guards the path and size, DataError carries file, object, field
 * and problem, and outer loaders add what inner ones left open. Each test writes its files into a
 * TestData folder and then reads them through a DataFolder, GameData, World or the reader itself.
 * The map tests also check that the level loader and the renderer share one parsed tile set.
 */
#include "engine/EngineSetup.h"
#include "engine/animation/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/DataFolder.h"
#include "engine/input/InputScript.h"
#include "engine/l10n/Localisation.h"
#include "engine/physics/ChainCollider.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Sprite.h"
#include "engine/render/TileLayerRenderer.h"
#include "tests/engine/render/RenderFixtures.h"
#include "tests/engine/tiled/TiledFixture.h"

#include <functional>
#include <gtest/gtest.h>

namespace bb::test {
namespace {

namespace fs = std::filesystem;
using Kind = DataError::Kind;

/// A file one byte over the limit, without writing 64 MiB (the reader stops at the size).
void writeOversized(const TestData& data, const std::string& relative) {
    // The empty file is created first because resize_file only works on an existing one; growing
    // it sets the size without any content being written. The limit is 64 * 1024 * 1024 =
    // 67108864, hence the 67108865 bytes in the message expected below.
    data.write(relative, "");
    fs::resize_file(data.root() / relative, DataFolder::sizeLimit + 1);
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(DataFolderReader, ReadsInsideItsFolderAndRefusesEverythingElseSayingWhy) {
    TestData data;
    data.write("notes/ok.txt", "hello");
    data.write("notes/sub/x.txt", "x");
    writeOversized(data, "big.bin");
    // Links that lead out of the folder, to a file and to a folder beside it.
    TestData elsewhere;
    elsewhere.write("secret.txt", "not game data");
    elsewhere.write("x.txt", "x");
    fs::create_symlink(elsewhere.root() / "secret.txt", data.root() / "outside.txt");
    fs::create_directory_symlink(elsewhere.root(), data.root() / "notes/up");
    // A relative link target counts from the link's own folder, so this points at notes/ok.txt.
    fs::create_symlink("ok.txt", data.root() / "notes/also-ok.txt"); // stays inside
    const DataFolder folder(data.root());
    EXPECT_EQ(folder.read("notes/also-ok.txt"), "hello");
    EXPECT_EQ(folder.read("notes/ok.txt"), "hello");
    EXPECT_EQ(folder.readHead("notes/ok.txt", 2), "he");
    // Asking for more than the file holds gives the whole file and no error.
    EXPECT_EQ(folder.readHead("notes/ok.txt", 99), "hello");

    // Messages are matched as parts of the full text, so some stop early. The second path goes
    // down two folders and up three, ending one above the root. The link notes/up is itself
    // reported as a folder, while a file reached through it is refused for leaving data/.
    const struct {
        const char* name;
        Kind kind;
        const char* message;
    } cases[] = {
        {"/etc/passwd", Kind::BadPath, "path '/etc/passwd' must be relative to data/"},
        {"notes/sub/../../../secret", Kind::BadPath, "path 'notes/sub/../../../secret' leaves"},
        {"notes/gone.txt", Kind::Missing, "no file 'notes/gone.txt' in data/"},
        {"notes", Kind::Unreadable, "'notes' in data/ is a folder, not a file"},
        {"outside.txt", Kind::BadPath, "path 'outside.txt' leaves data/ through a link"},
        {"notes/up", Kind::Unreadable, "'notes/up' in data/ is a folder, not a file"},
        {"notes/up/x.txt", Kind::BadPath, "path 'notes/up/x.txt' leaves data/ through a link"},
        {"big.bin", Kind::TooLarge, "'big.bin' in data/ is 67108865 bytes, over the limit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            folder.read(c.name);
            ADD_FAILURE() << "read";
        } catch (const DataError& e) {
            EXPECT_EQ(e.kind(), c.kind);
            EXPECT_TRUE(contains(e.what(), c.message)) << e.what();
        }
        // contains asks whether a file is there, not whether it can be read: of these names only
        // the oversized file counts as present. Folders and paths that lead out do not.
        EXPECT_EQ(folder.contains(c.name), c.kind == Kind::TooLarge);
    }
}

TEST(DataFolderReader, AFileMissingAtFirstIsFoundOnceItArrives) {
    // Downloads fill the folder while the game runs: a miss must not be remembered.
    TestData data;
    const DataFolder folder(data.root());
    // Copied before the file exists, so the copy too must look at the disk again and not keep an
    // earlier answer.
    const DataFolder copy = folder;
    EXPECT_FALSE(folder.contains("late/arrival.json"));
    data.write("late/arrival.json", "{}");
    EXPECT_TRUE(copy.contains("late/arrival.json"));
    EXPECT_EQ(folder.read("late/arrival.json"), "{}");
}

TEST(DataErrors, AnOuterLoaderFillsInOnlyWhatTheInnerOneDidNotKnow) {
    const DataError inner("", "sprite 'a'", "rect", "expected [x, y, width, height]");
    // The inner error knows its object and field but not its file, so only the file is taken from
    // here; 'Hero' and "sprite" are dropped. in returns a new error and leaves the inner one as it
    // was.
    const DataError outer = inner.in("sprites/hero.json", "object 'Hero'", "sprite");
    EXPECT_EQ(outer.file(), "sprites/hero.json");
    EXPECT_EQ(outer.object(), "sprite 'a'");
    EXPECT_EQ(outer.field(), "rect");
    EXPECT_STREQ(outer.what(),
                 "sprites/hero.json: sprite 'a': field 'rect': expected [x, y, width, height]");
    // With just a problem given, the field is filled in, and the empty object leaves no gap in the
    // message.
    EXPECT_STREQ(DataError("no file 'x.png' in data/").in("a.json", "", "image").what(),
                 "a.json: field 'image': no file 'x.png' in data/");
}

/// One asset kind: where it lives, what a broken file of it holds, and what the error says.
struct KindCase {
    const char* kind;
    // May end in '#' and a name inside the file, as in "sprites/c.json#idle".
    std::string reference;
    std::string broken;
    std::string field; // "" where the fault is the whole file
    std::string problem;
    std::function<void(GameData&, const std::string&)> load;
};

// Wraps the typed get in one common signature, so that a single table can hold cases for different
// asset types. The asset is dropped, since only the error matters.
template <class T> std::function<void(GameData&, const std::string&)> loader() {
    return [](GameData& data, const std::string& reference) { data.assets().get<T>(reference); };
}

class AssetKinds : public ::testing::Test {
  protected:
    void SetUp() override {
        useRenderComponents();
        Log::setEcho(false);
    }
    void TearDown() override { Log::setEcho(true); }
    TestData data;
};

TEST_F(AssetKinds, EachReportsAMissingAndABrokenFileThroughTheOneErrorType) {
    // The atlas sheet case needs an image that exists but cannot be decoded; without this file it
    // would fail as missing. The first atlas case names a.png, which is never written, so its bad
    // pixels_per_unit must be reported before the image is.
    data.write("sprites/text.png", "a text file, not a picture");
    const std::vector<KindCase> cases = {
        {"atlas", "sprites/a.json", R"({"image": "a.png", "pixels_per_unit": -1, "sprites": {}})",
         "pixels_per_unit", "expected a number above 0", loader<SpriteAtlas>()},
        {"atlas sheet", "sprites/b.json", R"({"image": "text.png", "sprites": {}})", "image",
         "'sprites/text.png' is not a PNG image", loader<SpriteAtlas>()},
        {"sprite", "sprites/c.json#idle", "{ nope", "", "not valid JSON", loader<Sprite>()},
        {"tile set", "levels/t.tsj",
         R"({"image": "t.png", "tilewidth": 0, "tilecount": 1, "columns": 1})", "tilewidth",
         "expected a whole number of at least 1", loader<TileSet>()},
        {"animator controller", "animators/c.json", R"({"parameters": []})", "layers",
         "expected a list of at least one layer", loader<AnimatorController>()},
        {"audio clip", "audio/sfx/c.wav", "not a sound", "",
         "cannot decode the sound: neither a WAV nor an OGG Vorbis file", loader<AudioClip>()},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.kind);
        // Without a '#', find returns npos and substr keeps the whole reference.
        const std::string file = c.reference.substr(0, c.reference.find('#'));
        // One GameData serves both halves of a case: it first fails on the missing file, then must
        // notice the broken one. A remembered miss would show up as the wrong kind of error.
        GameData game(data.root());
        try {
            c.load(game, c.reference);
            ADD_FAILURE() << "a missing file loaded";
        } catch (const DataError& e) {
            EXPECT_EQ(e.kind(), Kind::Missing);
            EXPECT_TRUE(contains(e.what(), "no file '" + file + "' in data/")) << e.what();
        }
        data.write(file, c.broken);
        try {
            c.load(game, c.reference);
            ADD_FAILURE() << "a broken file loaded";
        } catch (const DataError& e) {
            EXPECT_EQ(e.kind(), Kind::Content);
            EXPECT_EQ(e.file(), file);
            EXPECT_EQ(e.field(), c.field);
            EXPECT_TRUE(contains(e.problem(), c.problem)) << e.what();
            // When the whole file is at fault there is no field, and the message goes from the
            // file name straight to the problem.
            const std::string field = c.field.empty() ? "" : "field '" + c.field + "': ";
            // rfind with position 0 matches only at the start, so the file name has to come first.
            EXPECT_EQ(std::string(e.what()).rfind(file + ": ", 0), 0u) << e.what();
            EXPECT_TRUE(contains(e.what(), field + c.problem)) << e.what();
        }
    }
}

TEST_F(AssetKinds, EveryReaderRefusesAFileOverTheSizeLimitNamingIt) {
    const fs::path user = data.root() / "user";
    // Each entry writes its own oversized file, runs its reader and returns the message, whether
    // that came through an error string or the log. The loop below can then treat them alike.
    const struct {
        const char* kind;
        std::function<std::string()> read; // the message the game shows or logs
    } cases[] = {
        {"atlas",
         [&] {
             writeOversized(data, "sprites/big.json");
             GameData game(data.root());
             std::string error;
             // Unlike get, load does not throw: it gives back an empty result and fills in error.
             EXPECT_FALSE(game.assets().load<SpriteAtlas>("sprites/big.json", error));
             return error;
         }},
        {"texts",
         [&] {
             writeOversized(data, "text/texts.xml");
             World world(data.root());
             // Cleared after the World is built, so the last line read below was logged while the
             // texts were loaded or looked up.
             Log::clear();
             Localisation texts(world);
             // Texts that cannot be loaded do not stop the game: the key comes back with a note in
             // place of its translation.
             EXPECT_EQ(texts.text("Play"), "Play[EN] No Text defined");
             return Log::lines().empty() ? std::string() : Log::lines().back();
         }},
        {"input script",
         [&] {
             writeOversized(data, "scripts/big.txt");
             InputScript script;
             std::string error;
             EXPECT_FALSE(loadInputScript(data.root() / "scripts/big.txt", script, error));
             return error;
         }},
        {"prefs",
         [&] {
             writeOversized(data, "user/prefs.json");
             Log::clear();
             {
                 Prefs prefs(user);
                 EXPECT_EQ(prefs.size(), 0u);
                 prefs.setInt("coins", 3);
             }
             // Nothing lost: the big file is kept aside, not overwritten by the flush.
             std::error_code ec;
             // With an error_code, file_size returns the largest possible value on failure instead
             // of throwing, so a missing file fails the comparison and the test goes on.
             EXPECT_EQ(fs::file_size(user / "prefs.json.damaged-1", ec), DataFolder::sizeLimit + 1);
             EXPECT_TRUE(Prefs(user).hasKey("coins"));
             return Log::lines().empty() ? std::string() : Log::lines().back();
         }},
    };
    // In the same order as the cases, since index walks both together. The prefs entry has no
    // folder because Prefs is given the user folder itself.
    const char* files[] = {"sprites/big.json", "text/texts.xml", "scripts/big.txt", "prefs.json"};
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // Called once per case, as each call writes files and changes the log.
        const std::string message = c.read();
        EXPECT_TRUE(contains(message, files[index++])) << message;
        EXPECT_TRUE(contains(message, "over the limit")) << message;
    }
}

/// A 4 x 3 map of 8 px tiles with two tile layers over one tile set; tile 0 is solid.
class MapTileSets : public ::testing::Test {
  protected:
    void SetUp() override {
        registerEngineComponents();
        Log::setEcho(false);
        // 16 x 8 px is exactly the two 8 px tiles, side by side, that the tile set declares.
        writePng(data, "levels/tiles.png", 16, 8, [](int, int) { return red; });
        data.write("levels/tiles.tsj", tileSet(R"([{"name": "solid", "type": "bool",
            "value": true}])"));
        // Three rows of four cells, top row first. 0 is an empty cell, and 1 is tile 0 of the set,
        // since numbering starts at firstgid 1; only the bottom row is solid.
        const std::string grid = R"([0, 0, 0, 0,  0, 0, 0, 0,  1, 1, 1, 1])";
        // Both layers use the same grid, but Back has its collision property set to false, so only
        // Ground may produce colliders.
        data.write("levels/m.tmj", R"({"type": "map", "orientation": "orthogonal",
            "width": 4, "height": 3, "tilewidth": 8, "tileheight": 8,
            "tilesets": [{"firstgid": 1, "source": "tiles.tsj"}],
            "layers": [{"type": "tilelayer", "name": "Back", "width": 4, "height": 3,
                        "data": )" + grid +
                                       R"(, "properties": [{"name": "collision",
                        "type": "bool", "value": false}]},
                       {"type": "tilelayer", "name": "Ground", "width": 4, "height": 3,
                        "data": )" + grid +
                                       "}]}");
    }
    void TearDown() override { Log::setEcho(true); }
    // Inserts the property list of tile 0 as JSON text; "[]" gives a tile with no flags.
    static std::string tileSet(const std::string& properties) {
        return R"({"image": "tiles.png", "tilewidth": 8, "tilecount": 2, "columns": 2,
            "tiles": [{"id": 0, "properties": )" +
               properties + "}]}";
    }
    // loadMap returns an empty string on success and the error message otherwise.
    std::string load(World& world) { return loadMap(world, "levels/m.tmj"); }
    TestData data;
};

TEST_F(MapTileSets, TheLevelLoaderTakesTheFlagsFromTheTileSetTheRendererDraws) {
    World world(data.root());
    // This is the one load counted below; the level loader and both renderers must reuse it.
    const Asset<TileSet> cached = world.data().assets().get<TileSet>("levels/tiles.tsj");
    // The file on disk no longer marks tile 0 solid: ground colliders can now come only from
    // the parse already in the store.
    data.write("levels/tiles.tsj", tileSet("[]"));
    ASSERT_EQ(load(world), "");
    EXPECT_EQ(world.data().assets().loads<TileSet>(), 1u);
    const auto renderers = world.findObjectsOfType<TileLayerRenderer>();
    ASSERT_EQ(renderers.size(), 2u);
    for (const TileLayerRenderer* r : renderers) {
        ASSERT_EQ(r->tileSets().size(), 1u);
        // Compares addresses, not contents: a second parse with equal values would fail.
        EXPECT_EQ(r->tileSets()[0].set.get(), cached.get());
    }
    const auto chains = world.findObjectsOfType<ChainCollider>();
    // The four solid tiles lie next to each other, so they form one closed outline, not one per
    // tile.
    ASSERT_EQ(chains.size(), 1u) << "one ground outline, from the Ground layer only";
    EXPECT_TRUE(chains[0]->loop());
}

TEST_F(MapTileSets, ABadTileSetRefusesTheMapNamingTheFileAndField) {
    const struct {
        const char* what;
        std::string tileSet;
        const char* message;
    } cases[] = {
        {"missing", "", "levels/m.tmj: tileset 0: no file 'levels/tiles.tsj' in data/"},
        {"broken", "{\"image\": ", "levels/m.tmj: tileset 0: levels/tiles.tsj: not valid JSON"},
        {"property without a value", tileSet(R"([{"name": "solid"}])"),
         "levels/m.tmj: tileset 0: levels/tiles.tsj: tile 0: field 'properties': a property "
         "needs a name and a value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder is shared by all the cases, so the file from SetUp or the case before has to
        // go first. After the "missing" case there is nothing to remove, and remove then just
        // returns false.
        fs::remove(data.root() / "levels/tiles.tsj");
        if (!c.tileSet.empty()) {
            data.write("levels/tiles.tsj", c.tileSet);
        }
        // A new World starts with no tile set loaded, so each case reads the file just written.
        World world(data.root());
        EXPECT_EQ(load(world), c.message);
        // A refused map must leave no objects behind, not even from the parts that were valid.
        EXPECT_EQ(world.objectCount(), 0u);
    }
}

} // namespace
} // namespace bb::test
