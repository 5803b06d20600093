#include "region/clearance.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/scenarios/scenarios.h"

namespace talvenor {
namespace {

TTrialState Scene(double Radius, std::initializer_list<TDataPoint> Objects) {
  TTrialState State;
  State.Radius = Radius;
  for (const TDataPoint& Object : Objects) State.Objects[State.ObjectCount++] = Object;
  return State;
}

TEST(Clearance, IsTheNearestCircleOrTheReach) {
  struct TCase {
    double Radius;
    std::initializer_list<TDataPoint> Objects;
    double X, Y, Expected;
  };
  const TCase Cases[] = {
      {10, {}, 50, 50, 150},                          // nothing to meet: the sweep's reach
      {10, {{53, 54}}, 50, 50, 5},                    // inside a circle: the way out
      {10, {{50, 70}}, 50, 50, 10},                   // outside: the way in
      {10, {{50, 70}, {56, 58}}, 50, 50, 0},          // exactly on a circle
      {0, {{50, 70}}, 50, 50, 150},                   // radius 0: nothing ever enters the answer
      {1000, {{0, 0}}, 100, 100, 150},                // every circle far beyond reach
  };
  for (const TCase& Case : Cases)
    EXPECT_EQ(Clearance(Scene(Case.Radius, Case.Objects), Case.X, Case.Y), Case.Expected) << Case.Radius;
}

TEST(Clearance, KeepsTheExtendedDistanceUntilTheEnd) {
  // |(1, 1)| - 1 in double arithmetic loses the low bits that extended keeps.
  const TTrialState State = Scene(1, {{1, 1}});
  const long double Exact = std::sqrt(2.0L) - 1;
  EXPECT_EQ(Clearance(State, 0, 0), static_cast<double>(Exact));
}

TEST(Clearance, MatchesABruteForceInDoublesOverRandomTrials) {
  for (std::uint32_t Seed = 1; Seed <= 30; ++Seed) {
    const double Radius = std::vector<double>{0, 0.5, 3, 40}[Seed % 4];
    const TTrialState State = PrepareTrial(Seed, static_cast<int>(Seed * 53 % 400), Radius);
    double Nearest = 150;
    for (int I = 0; I < State.UsedObjects() && Radius > 0; ++I)
      Nearest = std::min(Nearest, std::fabs(std::hypot(State.QueryX - State.Objects[I].X, State.QueryY - State.Objects[I].Y) - Radius));
    EXPECT_NEAR(Clearance(State, State.QueryX, State.QueryY), Nearest, 1e-12) << Seed;
  }
}

}  // namespace
}  // namespace talvenor
