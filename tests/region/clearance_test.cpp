// The clearance against the nearest circle found by brute force in doubles.

#include "region/clearance.h"

#include <gtest/gtest.h>

#include <cmath>

#include "trial/trial_setup.h"

namespace talvenor {
namespace {

TEST(Clearance, IsTheDistanceToTheNearestCircleCappedAtTheReach) {
  TTrialState State;
  State.Radius = 2;
  State.ObjectCount = 2;
  State.Objects[0] = {60, 50};  // its circle 8 away
  State.Objects[1] = {51, 50};  // the query point 1 inside its circle
  EXPECT_DOUBLE_EQ(Clearance(State, 50, 50), 1);
  State.ObjectCount = 1;
  EXPECT_DOUBLE_EQ(Clearance(State, 50, 50), 8);
  State.ObjectCount = 0;
  EXPECT_EQ(Clearance(State, 50, 50), 150);
  State.ObjectCount = -3;
  EXPECT_EQ(Clearance(State, 50, 50), 150);
  State.ObjectCount = 1;
  State.Radius = 1000;  // the circle lies 992 away, beyond the reach
  EXPECT_EQ(Clearance(State, 50, 50), 150);
}

TEST(Clearance, MatchesABruteForceOverRandomTrials) {
  for (std::uint32_t Seed = 1; Seed <= 30; ++Seed) {
    const double Radius = std::vector<double>{0, 0.5, 3, 40}[Seed % 4];
    const TTrialState State = PrepareTrial(Seed, static_cast<int>(Seed * 53 % 400), Radius);
    double Nearest = 150;
    for (int I = 0; I < State.UsedObjects(); ++I)
      Nearest = std::min(Nearest, std::fabs(std::hypot(State.QueryX - State.Objects[I].X, State.QueryY - State.Objects[I].Y) - Radius));
    EXPECT_NEAR(Clearance(State, State.QueryX, State.QueryY), Nearest, 1e-12) << Seed;
  }
}

}  // namespace
}  // namespace talvenor
