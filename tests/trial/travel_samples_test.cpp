#include "trial/travel_samples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace talvenor {
namespace {

constexpr double Longest = 149.99999999999577;

TEST(TravelSamples, DriftFromExactTenthsAsExtendedStepsDo) {
  const auto& T = TravelSamples();
  const std::vector<std::pair<int, double>> Expected = {
      {0, 0},       {1, 0.1},     {2, 0.2},   {3, 0.3},
      {4, 0.39999999999999997},   {5, 0.49999999999999994},    {6, 0.6},
      {7, 0.7},     {10, 0.9999999999999999},  {25, 2.500000000000001},
      {45, 4.5},    {55, 5.4999999999999964},  {100, 9.99999999999998},
      {190, 19.0},  {1000, 99.9999999999986},  {1500, Longest},
      {1501, 150.09999999999576}};
  for (const auto& [K, Travel] : Expected) EXPECT_EQ(T[K], Travel) << "sample " << K;
}

// The fast sweep finds the first sample past a root with it; held here to a
// plain scan at every sample, a hair either side of it, and beyond both ends.
TEST(TravelSamples, FirstSampleAtLeastMatchesAScan) {
  const auto& T = TravelSamples();
  auto Scan = [&](long double Travel) {
    int K = 0;
    while (K <= SampleCount && T[K] < Travel) ++K;
    return K;
  };
  std::vector<long double> Travels = {-1e30L, -1, -0.0L, 0, 1e-300L, 0.1L, 0.05L, 150, 150.1L, 1e30L};
  for (int K = 0; K <= SampleCount; ++K)
    for (long double Travel : {static_cast<long double>(T[K]), std::nextafter(static_cast<long double>(T[K]), -1.0L),
                               std::nextafter(static_cast<long double>(T[K]), 1e9L), T[K] + 0.05L, T[K] - 1e-12L})
      Travels.push_back(Travel);
  for (long double Travel : Travels) ASSERT_EQ(FirstSampleAtLeast(Travel), Scan(Travel)) << static_cast<double>(Travel);
  EXPECT_EQ(FirstSampleAtLeast(0), 0);
  EXPECT_EQ(FirstSampleAtLeast(T[SampleCount]), SampleCount);
  EXPECT_EQ(FirstSampleAtLeast(150.1L), SampleCount + 1);
}

}  // namespace
}  // namespace talvenor
