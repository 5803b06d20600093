/*
 * Checks the cut and the rounding from long double to 64-bit integers at ties and at the range's
 * ends.
 */
#include "drawing/pixel_math.h"

#include <gtest/gtest.h>

#include "drawing/drawing_errors.h"

namespace talvenor {
namespace {

TEST(PixelMath, TruncCutsTowardsZeroAndRoundTiesToEven) {
  EXPECT_EQ(Trunc64(-2.7L), -2);
  EXPECT_EQ(Round64(2.5L), 2);
  EXPECT_EQ(Round64(3.5L), 4);
}

TEST(PixelMath, BothFailOnlyBeyondTheSignedRange) {
  constexpr long double TwoTo63 = 9223372036854775808.0L;
  EXPECT_EQ(Trunc64(-TwoTo63), INT64_MIN);
  EXPECT_EQ(Trunc64(TwoTo63 - 1), INT64_MAX);
  EXPECT_THROW(Trunc64(TwoTo63), EInvalidOp);
  // A tie between 2^63 - 1 and 2^63 goes to the even one, which no longer fits.
  EXPECT_THROW(Round64(TwoTo63 - 0.5L), EInvalidOp) << "rounds to 2^63";
  EXPECT_THROW(Trunc64(__builtin_nanl("")), EInvalidOp);
}

}  // namespace
}  // namespace talvenor
