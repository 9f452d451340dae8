/*
 * Checks that a program folder such as usr/bin leads to share/game beside it when scenes.json is
 * there, and to the given fallback otherwise.
 */
#include "engine/platform/InstallLayout.h"

#include "tests/support/TestData.h"

#include <gtest/gtest.h>

namespace bb {
namespace {

TEST(InstallLayout, FindsTheDataBesideTheProgramOnlyWhenItHoldsTheSceneList) {
    test::TestData tree;
    tree.write("usr/share/game/scenes.json", "{}");
    tree.write("opt/share/game/readme.txt", "no scene list here");
    tree.write("usr/bin/game", "");
    const auto root = tree.root();
    struct Case {
        std::filesystem::path programDir;
        std::string expected;
    };
    // opt has the share/game folder but no scene list, nowhere has neither, and the last case is
    // an empty program path.
    const Case cases[] = {
        {root / "usr" / "bin", (root / "usr" / "share" / "game").string()},
        {root / "opt" / "bin", "fallback"},
        {root / "nowhere" / "bin", "fallback"},
        {{}, "fallback"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(installedDataDir(c.programDir, "game", "fallback"), c.expected) << c.programDir;
    }
}

} // namespace
} // namespace bb
