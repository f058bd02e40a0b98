/*
 * Compares TwisterRandom with two outside references, std::mt19937 and fixed outputs, so a change
 * to seeding or drawing that alters the sequence fails here. Seeding by one word and by an array
 * are tested apart, then the bounded draw, and last the generators that seed themselves.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "game/ai/TwisterRandom.h"

namespace gw {
namespace {

TEST(TwisterRandomTest, SingleWordSeedMatchesTheStandardGenerator) {
    EXPECT_EQ(TwisterRandom(5489U).randInt(), 3499211612U);
    // 2000 draws pass the end of the 624-word state three times, so refilling the state is
    // compared as well as the first fill.
    for (uint32_t seed : {0U, 1U, 5489U, 0xFFFFFFFFU, 19650218U}) {
        TwisterRandom ours(seed);
        std::mt19937 reference(seed);
        for (int i = 0; i < 2000; ++i) ASSERT_EQ(ours.randInt(), reference()) << "seed " << seed << " draw " << i;
    }
    // The standard's own check: the 10000th draw after the default seed.
    TwisterRandom ours(5489U);
    for (int i = 0; i < 9999; ++i) ours.randInt();
    EXPECT_EQ(ours.randInt(), 4123659995U);
}

TEST(TwisterRandomTest, ArraySeedGivesThePublishedSequence) {
    const uint32_t key[] = {0x123, 0x234, 0x345, 0x456};
    TwisterRandom twister(key, 4);
    // The first outputs of the reference program for this key.
    EXPECT_EQ(twister.randInt(), 1067595299U);
    EXPECT_EQ(twister.randInt(), 955945823U);
    EXPECT_EQ(twister.randInt(), 477289528U);
    EXPECT_EQ(twister.randInt(), 4107218783U);
    EXPECT_EQ(twister.randInt(), 4228976476U);

    // Starts from another seed so that seed() has to replace the old state and position; anything
    // left over would change the first draw.
    TwisterRandom reseeded(1U);
    reseeded.seed(key, 4);
    EXPECT_EQ(reseeded.randInt(), 1067595299U);
}

TEST(TwisterRandomTest, RandIntOfNStaysWithinZeroToN) {
    TwisterRandom twister(42U);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(twister.randInt(0), 0U);
    // The bound is inclusive. For 0xFFFFFFFF the count of values, n + 1, wraps to 0 in 32 bits, so
    // that range needs care of its own.
    for (uint32_t n : {1U, 2U, 5U, 18590U, 0x80000000U, 0xFFFFFFFFU}) {
        std::set<uint32_t> seen;
        for (int i = 0; i < 3000; ++i) {
            const uint32_t v = twister.randInt(n);
            ASSERT_LE(v, n);
            seen.insert(v);
        }
        if (n <= 5) {
            EXPECT_EQ(seen.size(), n + 1) << "every value of 0.." << n << " comes up";
        }
    }
}

TEST(TwisterRandomTest, UnseededGeneratorsDiffer) {
    TwisterRandom a, b;
    EXPECT_NE(a.randInt(), b.randInt());  // 624 words of /dev/urandom each; equal with chance 2^-32
    EXPECT_NE(TwisterRandom::hash(1000, 5), TwisterRandom::hash(1000, 5));  // the counter moves on
    Twister.randInt(2);                                                     // the game's instance exists
}

}  // namespace
}  // namespace gw
