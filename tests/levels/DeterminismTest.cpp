/*
 * Plays the same level script twice, each time in a new world, and demands identical physics in
 * every frame. The poses and velocities of the bodies are hashed after each of 720 frames, and the
 * two lists are compared entry by entry, so a failure names the first frame that differs.
 */
#include "engine/physics/RigidBody.h"
#include "tests/support/GameWorld.h"

#include <bit>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace bb::test {
namespace {

/// FNV-1a over the exact bits of every body's pose, in the world's order.
std::uint64_t poseHash(World& world) {
    std::uint64_t h = 1469598103934665603ull;
    // Takes the bits, not the value, so a difference in the last digit shows, and even 0.0 and
    // -0.0 count as different.
    auto mix = [&h](float v) { h = (h ^ std::bit_cast<std::uint32_t>(v)) * 1099511628211ull; };
    for (RigidBody* body : world.findObjectsOfType<RigidBody>()) {
        mix(body->position().x);
        mix(body->position().y);
        mix(body->rotation());
        mix(body->velocity().x);
        mix(body->velocity().y);
    }
    return h;
}

std::vector<std::uint64_t> playShow() {
    GameWorld game;
    std::string error;
    EXPECT_TRUE(game.playLevel(1, "levels/level01_show.txt", error)) << error;
    std::vector<std::uint64_t> hashes;
    for (int i = 0; i < 12 * 60; ++i) {
        game.frames(1);
        hashes.push_back(poseHash(game.world));
    }
    return hashes;
}

TEST(Determinism, TheSameScriptAndSeedGiveTheSamePosesEveryFrame) {
    const std::vector<std::uint64_t> first = playShow();
    const std::vector<std::uint64_t> second = playShow();
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        ASSERT_EQ(first[i], second[i]) << "the runs part at frame " << i;
    }
    // A world that stood still would pass the comparison above without proving anything.
    EXPECT_NE(first.front(), first.back()) << "something moved";
}

} // namespace
} // namespace bb::test
