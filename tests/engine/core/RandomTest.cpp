#include "engine/core/Random.h"

#include "engine/core/UniformDraws.h"

#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <vector>

namespace bb::test {
namespace {

TEST(Random, IntegerDrawsNeverYieldTheUpperBoundAndSwappedBoundsWork) {
    Random r(42);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        seen.insert(r.range(0, 3));
        const int swapped = r.range(5, 2);
        ASSERT_TRUE(swapped >= 2 && swapped < 5) << swapped;
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
    EXPECT_EQ(r.range(4, 4), 4);
    for (int i = 0; i < 2000; ++i) {
        const float f = r.range(1.5f, -1.5f);
        ASSERT_TRUE(f >= -1.5f && f <= 1.5f) << f;
    }
    EXPECT_EQ(r.range(2.0f, 2.0f), 2.0f);
    Random a(9), b(9);
    EXPECT_EQ(a.range(0, 1000000), b.range(0, 1000000)) << "one seed, one sequence";
}

// Recorded with the desktop build, whose numbers every committed replay depends on: each
// standard library must reproduce them.
TEST(Random, EveryBuildDrawsTheRecordedNumbers) {
    struct IntCase {
        std::uint64_t seed;
        int lo, hi;
        std::vector<int> draws;
    };
    const IntCase ints[] = {
        {1, 0, 3, {0, 0, 1, 0, 1}},
        {42, -10, 10, {5, 2, 5, -8, 8}},
        {7, INT_MIN, INT_MAX, {1092576561, 1929733971, -1643193151, 1683254275, -1540726905}},
    };
    for (const IntCase& c : ints) {
        Random r(c.seed);
        for (std::size_t i = 0; i < c.draws.size(); ++i) {
            EXPECT_EQ(r.range(c.lo, c.hi), c.draws[i]) << "seed " << c.seed << ", draw " << i;
        }
    }
    struct FloatCase {
        std::uint64_t seed;
        float lo, hi;
        std::vector<float> draws;
    };
    const FloatCase floats[] = {
        {1, 0, 1, {0x1.122decp-3f, 0x1.175c94p-3f, 0x1.ce0b4cp-2f, 0x1.587604p-6f}},
        {42, -3.5f, -0.25f, {-0x1.0bb5ecp+0f, -0x1.6c536cp+0f, -0x1.0e3718p+0f, -0x1.874f8p+1f}},
        {9, -100, 100, {0x1.da16cp+1f, -0x1.41e8p-4f, 0x1.2b9388p+6f, 0x1.064d68p+6f}},
    };
    for (const FloatCase& c : floats) {
        Random r(c.seed);
        for (std::size_t i = 0; i < c.draws.size(); ++i) {
            EXPECT_EQ(r.range(c.lo, c.hi), c.draws[i]) << "seed " << c.seed << ", draw " << i;
        }
    }
}

/// Hands out set values in turn, over and over, so a test can pick the bits that force a redraw.
struct ScriptedBits {
    using result_type = std::uint64_t;
    std::vector<std::uint64_t> values;
    std::size_t next = 0;
    static constexpr std::uint64_t min() { return 0; }
    static constexpr std::uint64_t max() { return UINT64_MAX; }
    std::uint64_t operator()() { return values[next++ % values.size()]; }
};

TEST(UniformDraws, BiasedBitsAreDrawnAgain) {
    // 2^64 mod 3 is 1: only bits whose product with 3 leaves a low half of 0 are biased.
    ScriptedBits bits{{0, 0, std::uint64_t{1} << 63}};
    EXPECT_EQ(uniform::below(bits, 3), 1u);
    EXPECT_EQ(bits.next, 3u);
    // 2^64 mod 3 * 2^30 is 2^30, and every low half is a multiple of 2^30: 2^34 gives 0 (and a
    // high half of 3, out of range), the inverse of 3 mod 2^34 gives exactly 2^30.
    ScriptedBits edge{{std::uint64_t{1} << 34, ((std::uint64_t{1} << 35) + 1) / 3}};
    EXPECT_EQ(uniform::below(edge, 3u << 30), 2u);
    EXPECT_EQ(edge.next, 2u);
    ScriptedBits top{{UINT64_MAX, UINT64_MAX}};
    EXPECT_EQ(uniform::below(top, UINT32_MAX), UINT32_MAX - 1);
    EXPECT_EQ(uniform::unit(top), std::nextafter(1.0f, 0.0f)) << "all ones rounds to 1";
}

TEST(UniformDraws, BitsRoundToAFloatOnce) {
    // Just over half a float step above 2^63 rounds up; through a double it would lose the last
    // bit, tie, and round down to 2^63.
    ScriptedBits bits{{(std::uint64_t{1} << 63) + (std::uint64_t{1} << 39) + 1}};
    EXPECT_EQ(uniform::unit(bits), 0x1.000002p-1f);
}

#ifdef __GLIBCXX__
// The draws were written after this standard library's; where it is the one built with, they
// must agree with it draw for draw, redraws included.
TEST(UniformDraws, MatchTheStandardLibraryTheReplaysWereRecordedWith) {
    const std::vector<std::uint64_t> awkward = {
        0,
        1,
        2,
        3,
        0x3fffffff,
        0x5555555555555556,
        0x8000000000000000,
        0x8000008000000001,
        0xffffffff00000000,
        0xfffffffffffffffe,
        0xffffffffffffffff,
    };
    for (std::uint32_t span : {1u, 2u, 3u, 7u, 3u << 30, (1u << 31) + 1, UINT32_MAX}) {
        ScriptedBits ours{awkward}, theirs{awkward};
        std::uniform_int_distribution<int> standard(INT_MIN, static_cast<int>(INT_MIN + span - 1));
        for (std::size_t draw = 0; draw < 2 * awkward.size(); ++draw) {
            const auto drawn = static_cast<std::int64_t>(uniform::below(ours, span)) + INT_MIN;
            ASSERT_EQ(drawn, standard(theirs)) << "span " << span << ", draw " << draw;
            ASSERT_EQ(ours.next, theirs.next) << "span " << span << ", draw " << draw;
        }
    }
    for (std::size_t draw = 0; draw < awkward.size(); ++draw) {
        ScriptedBits ours{awkward}, theirs{awkward};
        ours.next = theirs.next = draw;
        ASSERT_EQ(uniform::unit(ours),
                  (std::generate_canonical<float, std::numeric_limits<float>::digits>(theirs)))
            << "bits " << awkward[draw];
    }

    struct IntRange {
        int lo, hi;
    };
    for (const IntRange c : {IntRange{0, 1}, IntRange{0, 3}, IntRange{-7, -6}, IntRange{-50, 50},
                             IntRange{0, 1000000}, IntRange{INT_MIN, INT_MAX},
                             IntRange{INT_MIN, INT_MIN + 1}, IntRange{INT_MAX - 1, INT_MAX}}) {
        Random ours(2026);
        std::mt19937_64 bits(2026);
        std::uniform_int_distribution<int> standard(c.lo, c.hi - 1);
        for (int i = 0; i < 100000; ++i) {
            ASSERT_EQ(ours.range(c.lo, c.hi), standard(bits)) << c.lo << ".." << c.hi << " #" << i;
        }
    }

    struct FloatRange {
        float lo, hi;
    };
    for (const FloatRange c : {FloatRange{0, 1}, FloatRange{-3.5f, -0.25f}, FloatRange{-1, 1},
                               FloatRange{0.1f, 0.2f}, FloatRange{-1e6f, 1e30f}}) {
        Random ours(17);
        std::mt19937_64 bits(17);
        std::uniform_real_distribution<float> standard(c.lo, std::nextafter(c.hi, c.hi + 1.0f));
        for (int i = 0; i < 100000; ++i) {
            ASSERT_EQ(ours.range(c.lo, c.hi), standard(bits)) << c.lo << ".." << c.hi << " #" << i;
        }
    }
}
#endif

} // namespace
} // namespace bb::test
