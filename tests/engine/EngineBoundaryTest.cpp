/*
 * Scans the sources below engine/ for includes of game headers and fails with a list of the
 * offending lines. A recursive walk turns each hit into a "file:line: text" string, and an empty
 * list is a pass. Because a broken scan would also give an empty list, one test checks the line
 * matcher against a table and another runs the walk over a temporary folder with one known hit.
 */
#include "tests/support/IncludeLines.h"
#include "tests/support/TestData.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

// The engine must build without the game: no file under engine/ includes one under game/.

namespace bb::test {
namespace {

namespace fs = std::filesystem;

bool includesGame(std::string_view line) {
    // The prefix is anchored and ends in a slash, so "engine/game/Thing.h" and "gamepad/Mapping.h"
    // do not match.
    return includedPath(line).starts_with("game/");
}

/// "file:line: text" for every line of the folder's sources that includes the game.
std::vector<std::string> gameIncludesUnder(const fs::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp" && ext != ".hpp")) {
            continue;
        }
        std::ifstream in(entry.path());
        int number = 0;
        for (std::string line; std::getline(in, line);) {
            ++number;
            if (includesGame(line)) {
                // Paths are relative to the scanned folder, so results can be compared exactly
                // wherever that folder lies.
                found.push_back(fs::relative(entry.path(), folder).string() + ":" +
                                std::to_string(number) + ": " + line);
            }
        }
    }
    return found;
}

TEST(EngineBoundary, AnIncludeOfTheGameIsRecognisedInEveryForm) {
    struct Case {
        const char* line;
        bool game;
    };
    const Case cases[] = {
        {R"(#include "game/GameComponents.h")", true},
        {R"(#include <game/level/LevelScenes.h>)", true},
        {R"(  #  include "game/player/PlayerHealth.h")", true},
        {R"(#include "engine/core/World.h")", false},
        {R"(#include "engine/game/Thing.h")", false},
        {R"(// #include "game/GameComponents.h" used to be here)", false},
        {R"(#include "gamepad/Mapping.h")", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(includesGame(c.line), c.game) << c.line;
    }
}

TEST(EngineBoundary, NoEngineFileIncludesTheGame) {
    const fs::path engine = fs::path(BLADEBOW_SOURCE_DIR) / "engine";
    // This has to stop the test: the directory iterator throws on a folder that does not exist.
    ASSERT_TRUE(fs::is_directory(engine)) << engine;
    std::string list;
    for (const std::string& hit : gameIncludesUnder(engine)) {
        list += "\n  engine/" + hit;
    }
    EXPECT_TRUE(list.empty()) << "engine files that include the game:" << list;
}

TEST(EngineBoundary, TheScanFindsAGameIncludeInAFolder) {
    TestData folder;
    folder.write("render/Bad.cpp", "#include <vector>\n#include \"game/X.h\"\n");
    folder.write("Good.h", "#pragma once\n#include \"engine/core/Math.h\"\n");
    folder.write("notes.txt", "#include \"game/X.h\"\n");
    // With a single hit expected, the unspecified order of the directory walk cannot matter.
    EXPECT_EQ(gameIncludesUnder(folder.root()),
              (std::vector<std::string>{"render/Bad.cpp:2: #include \"game/X.h\""}));
}

} // namespace
} // namespace bb::test
