/*
 * Checks that every key name accepted in one place works in the others: in the name lookup, in
 * script text, in playback and in direct presses. It also reads the project's own source files and
 * fails if game code or the input module includes an SDL header. That scan first tries its line
 * matcher on known examples, since a matcher that found nothing would make the test pass for the
 * wrong reason.
 */
#include "engine/input/KeyNames.h"

#include "InputFixture.h"

#include <fstream>
#include <string_view>

namespace bb::test {
namespace {

class KeyNamesTest : public QuietLogTest {};

// Changes only the letters a to z. The bytes of a name outside ASCII stay as they are, so such a
// name is tested in its one spelling.
std::string upper(std::string text) {
    for (char& c : text) {
        c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return text;
}

// Every key name a script can hold, played from a script and pressed by code, reads pressed
// under that name, in any case, and writes back into a recording as the same line.
TEST_F(KeyNamesTest, EveryNameAScriptAcceptsIsAKeyTheGameReads) {
    // The list is the long names, then the visible ASCII characters from '!' to '~' without
    // capitals, then one two-byte letter. The space character is left out because its name is the
    // word "space".
    std::vector<std::string> names(longKeyNames().begin(), longKeyNames().end());
    for (char c = '!'; c <= '~'; ++c) {
        if (c < 'A' || c > 'Z') { // capitals are spellings of the lower-case names
            names.emplace_back(1, c);
        }
    }
    names.emplace_back("ё");
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // Names in the list are already in their normal form, so looking one up must return it
        // unchanged.
        ASSERT_EQ(keyName(name), name);
        EXPECT_EQ(keyName(upper(name)), name);
        InputScript script;
        std::string error;
        const std::string line = "key " + upper(name) + " down";
        if (!parseInputScript("0 " + line, "play.txt", script, error)) {
            // A '#' starts a comment: such keys cannot be scripted, only pressed.
            EXPECT_NE(name.find('#'), std::string::npos) << error;
        } else {
            ASSERT_EQ(script.events.size(), 1u) << "skipped";
            EXPECT_EQ(script.events[0].key, name);
            EXPECT_EQ(scriptLine(script.events[0]), "key " + name + " down");
            InputWorld played;
            played.input->playScript(script);
            played.frame();
            EXPECT_TRUE(played.input->keyDown(name));
            EXPECT_TRUE(played.input->keyHeld(upper(name)));
        }
        // A separate world, so that the key held by the script cannot stand in for the direct
        // press.
        InputWorld pressed;
        pressed.input->pressKey(upper(name));
        pressed.frame();
        EXPECT_TRUE(pressed.input->keyDown(name));
        pressed.input->releaseKey(name);
        pressed.frame();
        EXPECT_TRUE(pressed.input->keyUp(upper(name)));
    }
    // The message is evaluated only if the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(Log::lines().empty()) << Log::lines().front();
}

// An empty result means "no such key". The cases include near misses such as a doubled space or
// "f25", a control byte, a UTF-8 lead byte with nothing after it, and a valid two-byte letter with
// an extra character behind it.
TEST_F(KeyNamesTest, NamesNoKeyboardHasAreRefused) {
    for (const char* name : {"", "dee", "space bar", "f25", "left  shift", "keypad", "\x01", "ab",
                             "\xc3", "\xd1\x91x"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(keyName(name), "");
    }
    // Characters that keys produce are accepted as names for those keys, so a tab character gives
    // "tab".
    const std::pair<const char*, const char*> aliases[] = {{" ", "space"},
                                                           {"\t", "tab"},
                                                           {"\r", "return"},
                                                           {"\x1b", "escape"},
                                                           {"KEYPAD ENTER", "keypad enter"}};
    for (const auto& [spelled, name] : aliases) {
        EXPECT_EQ(keyName(spelled), name);
    }
}

// Whether a source line includes an SDL header: `#include <SDL.h>`, `# include "SDL2/SDL.h"`.
bool includesSdl(std::string_view line) {
    auto skipSpace = [&line] {
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
            line.remove_prefix(1);
        }
    };
    // Removes the word only when it matches, so a failed try leaves the line ready for another. A
    // line shorter than the word just compares unequal.
    auto take = [&line](std::string_view word) {
        if (line.substr(0, word.size()) != word) {
            return false;
        }
        line.remove_prefix(word.size());
        return true;
    };
    skipSpace();
    if (!take("#")) {
        return false;
    }
    skipSpace();
    if (!take("include")) {
        return false;
    }
    skipSpace();
    if (!take("<") && !take("\"")) {
        return false;
    }
    // The result is ignored because the folder is optional. Only the start of the file name is
    // compared next, so "SDL_events.h" counts as well as "SDL.h".
    take("SDL2/");
    return take("SDL");
}

// Game code and the input module's interface stay free of SDL: only the platform knows it.
TEST(NoSdlOutsideThePlatform, GameCodeAndInputNeverIncludeSdl) {
    const std::filesystem::path root(BLADEBOW_SOURCE_DIR);
    for (const char* line :
         {"#include <SDL.h>", "  #  include \"SDL_events.h\"", "#include <SDL2/SDL.h>"}) {
        ASSERT_TRUE(includesSdl(line)) << line;
    }
    for (const char* line : {"#include <string>", "// #include <SDL.h> was here",
                             "#include \"engine/input/Input.h\""}) {
        ASSERT_FALSE(includesSdl(line)) << line;
    }
    std::vector<std::string> scanned, offenders;
    auto scan = [&](const std::filesystem::path& file) {
        const std::string ext = file.extension().string();
        if (ext != ".h" && ext != ".cpp") {
            return;
        }
        // Stored relative to the root and with forward slashes, so the names compared below are
        // the same on every platform.
        scanned.push_back(std::filesystem::relative(file, root).generic_string());
        std::ifstream in(file);
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            if (includesSdl(line)) {
                offenders.push_back(scanned.back() + ":" + std::to_string(n) + ": " + line);
            }
        }
    };
    // The game folder is searched with all its subfolders, the input folder only at its top level.
    for (const auto& e : std::filesystem::recursive_directory_iterator(root / "game")) {
        scan(e.path());
    }
    for (const auto& e : std::filesystem::directory_iterator(root / "engine" / "input")) {
        scan(e.path());
    }
    // An empty or wrong folder would give no offenders and pass. Requiring one known file from
    // each folder shows that both were really read.
    for (const char* known : {"game/main.cpp", "engine/input/Input.h"}) {
        EXPECT_NE(std::find(scanned.begin(), scanned.end(), known), scanned.end())
            << known << " was not scanned";
    }
    EXPECT_TRUE(offenders.empty()) << offenders.front();
}

} // namespace
} // namespace bb::test
