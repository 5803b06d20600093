// The pairs found cell by cell against every pair, on random centres and on a
// lattice whose neighbours lie exactly the reach apart, across cell edges.

#include "region/near_pairs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

#include "tests/scenarios/scenarios.h"
#include "trial/random_source.h"

namespace talvenor {
namespace {

void ExpectEveryPairWithinReach(const std::vector<TDataPoint>& Objects, long double Reach) {
  // The query point left of them all: every object lies outside the answer, all within the reach disc.
  const TTrialState State = HandPlacedTrial(Objects, -20, 50, 0.1);
  const TRegionCircles Circles(State);
  const std::vector<int>& Outside = Circles.OutsideCircles();
  std::set<std::pair<int, int>> Visited;
  TNearPairs(Circles, Outside, Reach).ForEachPair([&](int A, int B) {
    EXPECT_TRUE(Visited.insert({std::min(A, B), std::max(A, B)}).second) << "visited twice: " << A << ' ' << B;
  });
  int Near = 0;
  for (std::size_t I = 0; I < Outside.size(); ++I)
    for (std::size_t J = I + 1; J < Outside.size(); ++J) {
      const TCircle &A = Circles[Outside[I]].Circle, &B = Circles[Outside[J]].Circle;
      const long double Dx = static_cast<long double>(A.X) - B.X, Dy = static_cast<long double>(A.Y) - B.Y;
      if (std::sqrt(Dx * Dx + Dy * Dy) > Reach) continue;
      ++Near;
      EXPECT_TRUE(Visited.count({std::min(Outside[I], Outside[J]), std::max(Outside[I], Outside[J])}))
          << A.X << ',' << A.Y << " and " << B.X << ',' << B.Y;
    }
  EXPECT_GT(Near, 0);
}

TEST(NearPairs, EveryPairWithinTheReachIsVisitedOnce) {
  TRandomSource Random;
  Random.Seed(41);
  std::vector<TDataPoint> Scattered;
  for (int K = 0; K < 1000; ++K) Scattered.push_back({static_cast<double>(Random.NextReal() * 100), static_cast<double>(Random.NextReal() * 100)});
  ExpectEveryPairWithinReach(Scattered, 1.5);
  ExpectEveryPairWithinReach(Scattered, 40);
  std::vector<TDataPoint> Lattice;
  for (int I = 0; I < 30; ++I)
    for (int J = 0; J < 30; ++J) Lattice.push_back({10 + 0.25 * I, 20 + 0.25 * J});
  ExpectEveryPairWithinReach(Lattice, 0.25);
}

}  // namespace
}  // namespace talvenor
