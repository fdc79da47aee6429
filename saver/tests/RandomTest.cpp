#include "base/Random.h"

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

TEST(CrtRandom, NeverShowsTheStatesTopBit) {
    // A state with bit 31 set draws what the same state without it draws:
    // results are bits 16 to 30, 0 to 32767, which the effects' fractions of
    // 32768 rely on. Unmasked, the first of these would read 32806.
    CrtRandom withTopBit(0x80000000u);
    CrtRandom withoutTopBit(0);
    for (const int expected : {38, 7719, 21238}) {
        EXPECT_EQ(expected, withTopBit.Next());
        EXPECT_EQ(expected, withoutTopBit.Next());
    }
}

}  // namespace
