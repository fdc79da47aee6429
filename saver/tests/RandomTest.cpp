#include "Random.h"

#include <gtest/gtest.h>

namespace {

TEST(CrtRandom, DrawsTheRuntimeSequence) {
    // Seed 1: the runtime's well-known first values.
    CrtRandom random;
    EXPECT_EQ(41, random.Next());
    EXPECT_EQ(18467, random.Next());
    EXPECT_EQ(6334, random.Next());
    random.Seed(0);
    EXPECT_EQ(38, random.Next());
    EXPECT_EQ(7719, random.Next());
}

TEST(CrtRandom, StaysWithinItsRange) {
    CrtRandom random(0xDEADBEEF);
    for (int i = 0; i < 100000; ++i) {
        const int value = random.Next();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, CrtRandom::kMax);
    }
}

}  // namespace
