// The circumradius against r, held to closed forms: the 6-8-10 right
// triangle has its hypotenuse for a diameter (radius 5 exactly), at any
// scale by a power of two and far from the origin; three points on one line
// have none; a sliver's circle is huge.

#include "region/circumradius.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace talvenor {
namespace {

TEST(Circumradius, ExactSignsAtTheTieAndBesideIt) {
  // Each shift keeps the corners exact at its scale.
  const std::pair<double, double> Placements[] = {{1, 0}, {1, 1e8}, {0x1p-40, 0}, {0x1p-40, 0x1p-30}, {0x1p40, 0}, {0x1p40, 0x1p80}};
  for (const auto& [Scale, Shift] : Placements) {
    SCOPED_TRACE(testing::Message() << "scale " << Scale << " shift " << Shift);
    const TSite A{Shift, Shift}, B{Shift + 6 * Scale, Shift}, C{Shift, Shift + 8 * Scale};
    const double R = 5 * Scale;
    EXPECT_EQ(CircumradiusSign(A, B, C, R), 0);
    EXPECT_EQ(CircumradiusSign(C, A, B, R), 0);
    EXPECT_EQ(CircumradiusSign(A, B, C, std::nextafter(R, 0.0)), 1);
    EXPECT_EQ(CircumradiusSign(A, B, C, std::nextafter(R, 2 * R)), -1);
    EXPECT_EQ(CircumradiusEstimate(A, B, C, R), 0);  // too close to tell without the exact sign
    EXPECT_EQ(CircumradiusEstimate(A, B, C, 2 * R), -1);
    EXPECT_EQ(CircumradiusEstimate(A, B, C, R / 2), 1);
  }
}

TEST(Circumradius, CollinearAndSliverTriangles) {
  EXPECT_EQ(CircumradiusSign({0, 0}, {1, 1}, {2, 2}, 1e300), 1);
  EXPECT_EQ(CircumradiusSign({0, 0}, {0, 0}, {2, 2}, 1), 1);
  // (0, 0), (1, e), (2, 0): the circle's radius is about 1 / (2 e).
  EXPECT_EQ(CircumradiusSign({0, 0}, {1, 1e-300}, {2, 0}, 1e8), 1);
  EXPECT_EQ(CircumradiusSign({0, 0}, {1, 1e-10}, {2, 0}, 4.9e9), 1);
  EXPECT_EQ(CircumradiusSign({0, 0}, {1, 1e-10}, {2, 0}, 5.1e9), -1);
}

}  // namespace
}  // namespace talvenor
