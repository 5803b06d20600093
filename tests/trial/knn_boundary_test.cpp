// The kNN answer's exact boundary along each ray, against a brute-force
// ranking of every object in extended precision just before and just after
// it, and against the sampled safe distance.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "tests/scenarios/scenarios.h"
#include "trial/exact_boundary.h"
#include "trial/extended_math.h"
#include "trial/sweep.h"
#include "trial/travel_samples.h"

namespace talvenor {
namespace {

// The K objects nearest to the point at Travel along the ideal bearing, by a
// full sort of ideal distances (ties to the lower index).
std::vector<int> IdealAnswer(const TTrialState& State, int Direction, long double Travel) {
  const long double Angle = Direction * PiExtended / 180;
  const long double X = State.QueryX + Travel * std::cos(Angle), Y = State.QueryY + Travel * std::sin(Angle);
  std::vector<long double> Distance;
  for (int I = 0; I < State.UsedObjects(); ++I) Distance.push_back(std::hypot(X - State.Objects[I].X, Y - State.Objects[I].Y));
  std::vector<int> Order(Distance.size());
  std::iota(Order.begin(), Order.end(), 0);
  std::sort(Order.begin(), Order.end(), [&](int A, int B) { return Distance[A] < Distance[B] || (Distance[A] == Distance[B] && A < B); });
  Order.resize(static_cast<std::size_t>(State.NearestCount));
  std::sort(Order.begin(), Order.end());
  return Order;
}

TEST(NearestBoundary, IsWhereTheIdealAnswerFirstChangesAndTheSamplesStopWithinAStep) {
  constexpr long double Nudge = 1e-7L;
  int Swaps = 0;
  for (std::uint32_t Seed = 1; Seed <= 24; ++Seed) {
    const int Objects = 5 + static_cast<int>(Seed * 7 % 60), K = 1 + static_cast<int>(Seed % 5);
    TTrialState State = PrepareTrial(Seed, Objects, 0);
    State.NearestCount = K;
    ComputeStartSignature(State);
    TNoTrail Trail;
    SweepFast(State, Trail);
    const auto Boundaries = ExactBoundaries(State);
    for (int Direction = 0; Direction < DirectionSlots; Direction += 7) {
      SCOPED_TRACE("seed " + std::to_string(Seed) + " direction " + std::to_string(Direction));
      const TBoundary& B = Boundaries[Direction];
      const std::vector<int> Start = IdealAnswer(State, Direction, 0);
      // Unchanged at a few travels short of it, changed just past it, with the entering object in.
      for (const long double Fraction : {0.0L, 0.5L, 0.99L})
        EXPECT_EQ(IdealAnswer(State, Direction, std::max(0.0L, B.Distance * Fraction - Nudge)), Start);
      if (B.Event == TBoundaryEvent::Capped) {
        EXPECT_EQ(B.Distance, MaxTravel);
        continue;
      }
      ++Swaps;
      ASSERT_EQ(B.Event, TBoundaryEvent::Swap);
      const std::vector<int> After = IdealAnswer(State, Direction, B.Distance + Nudge);
      EXPECT_NE(After, Start);
      EXPECT_TRUE(std::binary_search(After.begin(), After.end(), B.Object)) << "object " << B.Object << " enters";
      EXPECT_LE(State.SafeDist[Direction], B.Distance + 1e-9);
      EXPECT_GE(State.SafeDist[Direction], B.Distance - 0.1 - 1e-9);
    }
  }
  EXPECT_GT(Swaps, 1000);
  EXPECT_STREQ(BoundaryEventName(TBoundaryEvent::Swap), "swap");
}

// Objects far from the origin, with their bisector near the query point: the
// crossing of x = m from (m - 1, y) along direction 0 is at travel 1 and along
// direction 60 at 2, worked out by hand. (Objects far from the query point
// are not held: docs/preconditions.md.)
TEST(NearestBoundary, ObjectsFarFromTheOriginKeepTheCrossingOfTheirBisector) {
  struct TCase {
    const char* Name;
    double Middle, Y, ObjectsY, HalfApart;
  };
  const TCase Cases[] = {{"in the data space", 50, 50, 50, 2}, {"2^52 from the origin", 0x1p52, 0, 0, 1}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TTrialState State = HandPlacedTrial({{C.Middle - C.HalfApart, C.ObjectsY}, {C.Middle + C.HalfApart, C.ObjectsY}},
                                              C.Middle - 1, C.Y, 0, 1);
    const TBoundary Ahead = ExactBoundary(State, 0), Slanted = ExactBoundary(State, 60);
    EXPECT_EQ(Ahead.Event, TBoundaryEvent::Swap);
    EXPECT_EQ(Ahead.Object, 1);
    EXPECT_NEAR(Ahead.Distance, 1, 1e-15);
    EXPECT_NEAR(Slanted.Distance, 2, 1e-15);
  }
}

}  // namespace
}  // namespace talvenor
