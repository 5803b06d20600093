/*
 * Pins the generator's sequence against fixed values. NextReal first advances the 32-bit state and
 * then returns the new state times 2^-32, so ExpectDraws makes one draw and compares both, in
 * sequence order. SeedFromText takes integer text as a 32-bit pattern and throws on anything else
 * tried here.
 */
#include "trial/random_source.h"

#include <gtest/gtest.h>

#include "trial/trial_errors.h"

namespace talvenor {
namespace {

struct Draw {
  std::uint32_t State;
  long double Real;
};

void ExpectDraws(TRandomSource& Random, const std::vector<Draw>& Expected) {
  for (const Draw& Step : Expected) {
    const long double Real = Random.NextReal();
    EXPECT_EQ(Random.State(), Step.State);
    // The expected reals are written with the digits of a double, so both sides are narrowed
    // before comparing.
    EXPECT_EQ(static_cast<double>(Real), static_cast<double>(Step.Real));
  }
}

TEST(RandomSource, AdvancesTheLinearCongruentialState) {
  TRandomSource Random;
  ExpectDraws(Random, {{0x00000001U, 2.3283064365386963e-10L},
                       {0x08088406U, 0.031379939522594213L},
                       {0xDC6DAC1FU, 0.8610484672244638L}});
}

TEST(RandomSource, SeedText12345) {
  TRandomSource Random;
  Random.SeedFromText("12345");
  ExpectDraws(Random, {{0x62A6551EU, 0.3853505323641002L},
                       {0x4A132197U, 0.2893544191028923L},
                       {0x146983F4U, 0.07973503787070513L},
                       {0x8DB963C5U, 0.5536100727040321L},
                       {0xA23886DAU, 0.6336750299669802L}});
}

TEST(RandomSource, RealIsTheStateTimesTwoToMinus32Exactly) {
  TRandomSource Random;
  Random.Seed(0xFFFFFFFFU);
  const long double Real = Random.NextReal();
  EXPECT_EQ(Random.State(), 0xF7F77BFCU);
  // Dividing by 2^32 changes just the exponent, so the expected value is exact.
  EXPECT_EQ(Real, static_cast<long double>(0xF7F77BFCU) / 4294967296.0L);
  EXPECT_EQ(static_cast<double>(Real), 0.9686200609430671);
}

TEST(RandomSource, SeedTextIsA32BitPattern) {
  TRandomSource Random;
  for (const char* Text : {"-1", "$FFFFFFFF", "  -1"}) {
    Random.SeedFromText(Text);
    EXPECT_EQ(Random.State(), 0xFFFFFFFFU) << Text;
  }
  Random.SeedFromText("1");
  // Seed 1 leads to state 0x08088406, the second state of an unseeded source, hence the same real.
  EXPECT_EQ(static_cast<double>(Random.NextReal()), 0.031379939522594213);
}

TEST(RandomSource, BlanksAreNotAClockSeed) {
  TRandomSource Random;
  EXPECT_THROW(Random.SeedFromText("   "), EConvertError);
  EXPECT_THROW(Random.SeedFromText("abc"), EConvertError);
}

}  // namespace
}  // namespace talvenor
