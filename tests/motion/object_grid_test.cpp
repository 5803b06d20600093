#include "geometry/object_grid.h"

#include <gtest/gtest.h>

#include <cmath>

#include "motion/answer_events.h"
#include "motion_fixtures.h"
#include "region/clearance.h"

namespace talvenor {
namespace {

using namespace testing_motion;

// The grid only skips objects that cannot hold the nearest circle: its
// clearance is the plain loop's to the last bit.
TEST(ObjectGrid, ClearanceIsTheClearance) {
  const std::pair<int, double> Cases[] = {{0, 10}, {1, 10}, {7, 0}, {200, 0.5}, {200, 10},
                                          {5000, 1}, {5000, 40}, {300, 120}, {50, 1e-9}};
  for (const auto& [Objects, Radius] : Cases) {
    TSeededTrial Trial = SeededTrial(static_cast<std::uint32_t>(Objects * 7 + 1), Objects, Radius);
    const TObjectGrid Grid = TrialObjectGrid(*Trial.State);
    TRandomSource Points;
    Points.Seed(99);
    for (int K = 0; K < 300; ++K) {
      const double X = static_cast<double>(Points.NextReal() * 110 - 5), Y = static_cast<double>(Points.NextReal() * 110 - 5);
      const double Expected = Clearance(*Trial.State, X, Y);
      ASSERT_EQ(Grid.ClearanceAt(X, Y), Expected) << Objects << " objects, radius " << Radius;
      // With a bound from a point nearby, as a moving client has one, and with a loose one.
      const double Nx = X + 0.01, Ny = Y - 0.003;
      const long double Near = Clearance(*Trial.State, Nx, Ny) + std::hypot(0.01L, 0.003L) + 1e-12L;
      ASSERT_EQ(Grid.ClearanceAt(X, Y, Near), Expected) << Objects << " objects, radius " << Radius;
      ASSERT_EQ(Grid.ClearanceAt(X, Y, 1000), Expected) << Objects << " objects, radius " << Radius;
    }
    // On an object, and on a circle.
    if (Objects > 0) {
      const TDataPoint O = Trial.State->Objects[0];
      EXPECT_EQ(Grid.ClearanceAt(O.X, O.Y), Clearance(*Trial.State, O.X, O.Y));
      EXPECT_EQ(Grid.ClearanceAt(O.X + Radius, O.Y), Clearance(*Trial.State, O.X + Radius, O.Y));
    }
  }
}

TEST(ObjectGrid, VisitsEveryObjectInABox) {
  TSeededTrial Trial = SeededTrial(4, 1000, 1);
  const TObjectGrid Grid = TrialObjectGrid(*Trial.State);
  const long double Boxes[][4] = {{10, 20, 30, 40}, {-5, 3, 95, 120}, {0, 100, 0, 100}, {50, 50, 50, 50}, {-9, -1, -9, -1}};
  for (const auto& Box : Boxes) {
    std::vector<char> Seen(1000, 0);
    Grid.ForEachNear(Box[0], Box[1], Box[2], Box[3], [&](int I) { ++Seen[I]; });
    for (int I = 0; I < 1000; ++I) {
      const TDataPoint& O = Trial.State->Objects[I];
      EXPECT_LE(Seen[I], 1);
      if (O.X >= Box[0] && O.X <= Box[1] && O.Y >= Box[2] && O.Y <= Box[3]) {
        EXPECT_EQ(Seen[I], 1) << I;
      }
    }
  }
}

}  // namespace
}  // namespace talvenor
