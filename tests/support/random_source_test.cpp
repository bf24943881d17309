#include "support/random_source.h"

#include <gtest/gtest.h>

namespace {

TEST(RandomSource, IsSplitMix64) {
    // the published first outputs of splitmix64 from the state 0
    RandomSource source(0);
    EXPECT_EQ(source.next(), 0xE220A8397B1DCDAFull);
    EXPECT_EQ(source.next(), 0x6E789E6AA1B965F4ull);
    EXPECT_EQ(source.next(), 0x06C45D188009454Full);
}

TEST(RandomSource, EachSourceKeepsItsOwnSequence) {
    RandomSource first(42);
    RandomSource second(42);
    const uint64_t a = first.next();
    EXPECT_NE(first.next(), a);
    EXPECT_EQ(second.next(), a); // drawing from one leaves the other where it was
}

} // namespace
