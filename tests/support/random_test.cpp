/*
 * Pins the sample generator to exact values, to repeating by seed and to its mapping into a range,
 * drawing each sequence from a fresh generator.
 */
#include "support/random.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> draw(uint32_t seed, int count, int low, int high) {
    // Built anew on every call, so two calls with the same seed start from the same state.
    SampleRandom random(seed);
    std::vector<int> values;
    for (int i = 0; i < count; ++i) values.push_back(random.randomInRange(low, high));
    return values;
}

TEST(RandomInRange, IsTheCStandardSampleGenerator) {
    // The published first values of the C standard's example generator for seed 1.
    EXPECT_EQ(draw(1, 5, 0, 32767), (std::vector<int>{16838, 5758, 10113, 17515, 31051}));
    // and 1 is the seed it starts from unless told otherwise
    SampleRandom unseeded;
    EXPECT_EQ(unseeded.randomInRange(0, 32767), 16838);
}

TEST(RandomInRange, TheSameSeedRepeatsTheSequence) {
    std::vector<int> first = draw(30073, 64, 0, 255);
    std::vector<int> again = draw(30073, 64, 0, 255);
    EXPECT_EQ(first, again);
    EXPECT_NE(first, draw(30074, 64, 0, 255));
}

TEST(RandomInRange, KeepsTheLowBitsOfTheDrawForByteRanges) {
    std::vector<int> full = draw(777, 100, 0, 32767);
    std::vector<int> bytes = draw(777, 100, 0, 255);
    // The remainder by 256 is the low eight bits: a full draw of 16838 must come back as 198.
    for (size_t i = 0; i < full.size(); ++i) EXPECT_EQ(bytes[i], full[i] % 256);
}

TEST(RandomInRange, StaysInsideSmallRanges) {
    std::vector<int> values = draw(5, 300, -2, 2);
    std::vector<int> seen(5, 0);
    for (int v : values) {
        // ASSERT ends the test on a stray value before v + 2, which maps -2..2 to 0..4, can index
        // outside seen.
        ASSERT_GE(v, -2);
        ASSERT_LE(v, 2);
        ++seen[static_cast<size_t>(v + 2)];
    }
    for (int hits : seen) EXPECT_GT(hits, 0);
}

} // namespace
