#include "geometry/answer.h"

#include <gtest/gtest.h>

#include "geometry/clearance.h"
#include "geometry/object_grid.h"

namespace talvenor {
namespace {

TEST(Answer, TheDistanceAsStoredDecides) {
  // The distance is 9.99999999999999999 in extended, but rounds to 10 as a
  // double: out of the answer, although d^2 < r^2 holds in extended.
  const TDataPoint Object{59.999966640573547, 50.025829971277524};
  const long double Dx = 50.0L - Object.X, Dy = 50.0L - Object.Y;
  ASSERT_LT(Dx * Dx + Dy * Dy, 100.0L);
  EXPECT_EQ(ProbeDistance(50, 50, Object), 10.0);
  EXPECT_FALSE(IsInRange(50, 50, Object, 10));
}

TEST(Clearance, IsTheReachAtRadiusZeroAndTheNearestCircleElse) {
  const TDataPoint Objects[] = {{10, 0}, {0, 3}, {-20, 0}};
  EXPECT_EQ(Clearance(Objects, 0, 150, 0, 0), 150);
  EXPECT_EQ(Clearance(Objects, 1, 150, 0, 0), 2);     // |3 - 1|
  EXPECT_EQ(Clearance(Objects, 3, 150, 0, 0), 0);     // on the circle of (0, 3)
  EXPECT_EQ(Clearance(Objects, 1000, 150, 0, 0), 150);  // every circle beyond the reach
  const TObjectGrid Grid(Objects, 1, 150);
  EXPECT_EQ(Grid.ClearanceAt(0, 0), 2);
  EXPECT_EQ(TObjectGrid(Objects, 0, 150).ClearanceAt(0, 0), 150);
}

}  // namespace
}  // namespace talvenor
