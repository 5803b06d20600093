#include "trial/degree_gap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <bitset>
#include <random>
#include <utility>

#include "trial/approach_cone.h"

namespace talvenor {
namespace {

// The cone as the exact boundaries take it; the test may rule out only cones
// that hold no whole degree.
bool ConeHoldsWholeDegree(double Dx, double Dy, double Distance, long double Reach) {
  int First = 0, Last = 0;
  return !NarrowApproachCone(Dx, Dy, Distance, Reach, First, Last) || First <= Last;
}

// The directions 0 to 360 of a cone's whole degrees.
std::bitset<DirectionSlots> ConeDirections(int First, int Last) {
  std::bitset<DirectionSlots> Directions;
  ForEachConeDirection(First, Last, [&](int Direction) { Directions.set(Direction); });
  return Directions;
}

// The cell's cone holds every direction of the cone from atan2 and asin, is
// wide whenever that one is, and holds no direction farther from the bearing
// than the bound on its half-angle and the cell's width (0.028 degrees).
void ExpectCellConeHoldsTheCone(double Dx, double Dy, double Distance, double Reach) {
  int First = 0, Last = 0, CellFirst = 0, CellLast = 0;
  const bool Narrow = NarrowApproachCone(Dx, Dy, Distance, Reach, First, Last);
  const bool CellNarrow = CellApproachCone(DegreeCellBounds(), Dx, Dy, Distance, Reach, CellFirst, CellLast);
  if (!CellNarrow) {
    EXPECT_TRUE(!Narrow || Last - First >= WideConeDirections - 2) << Dx << ' ' << Dy << ' ' << Reach;
    return;
  }
  ASSERT_TRUE(Narrow) << Dx << ' ' << Dy << ' ' << Reach;
  const std::bitset<DirectionSlots> Held = ConeDirections(First, Last), CellHeld = ConeDirections(CellFirst, CellLast);
  EXPECT_TRUE((Held & ~CellHeld).none()) << Dx << ' ' << Dy << ' ' << Reach;
  const double Bearing = std::atan2(Dy, Dx) * DegreesPerRadian;
  const double Farthest = 1.03 * std::asin(Reach / Distance) * DegreesPerRadian + 0.028 + 1e-5;
  if (CellFirst > CellLast) return;
  const double Off = std::max(std::fabs(std::remainder(CellFirst - Bearing, 360.0)),
                              std::fabs(std::remainder(CellLast - Bearing, 360.0)));
  EXPECT_LE(Off, Farthest) << Dx << ' ' << Dy << ' ' << Reach << ": degrees " << CellFirst << " to " << CellLast;
}

// Whether KeepConesNearWholeDegrees keeps an object at (Dx, Dy) from the
// query point (1, -2), among four in single precision and as the last, alone.
std::pair<bool, bool> KeptInFloatAndAlone(double Dx, double Dy, double Reach) {
  const TDataPoint Objects[5] = {{0, 0}, {0, 0}, {1 + Dx, -2 + Dy}, {0, 0}, {1 + Dx, -2 + Dy}};
  const char Inside[] = "11010";
  std::vector<int> Kept;
  KeepConesNearWholeDegrees(Objects, 5, 1, -2, Reach, Inside, Kept);
  return {std::find(Kept.begin(), Kept.end(), 2) != Kept.end(), std::find(Kept.begin(), Kept.end(), 4) != Kept.end()};
}

void ExpectNeverRulesOutAHeldDegree(double Dx, double Dy, long double Reach) {
  const double Distance = std::sqrt(Dx * Dx + Dy * Dy);
  if (ConeHoldsWholeDegree(Dx, Dy, Distance, Reach)) {
    EXPECT_TRUE(ConeMayHoldWholeDegree(DegreeGaps(), Dx, Dy, Distance, static_cast<double>(Reach))) << Dx << ' ' << Dy << ' ' << static_cast<double>(Reach);
    // The offsets of objects placed at the query point plus (Dx, Dy) are (Dx, Dy) only up to a rounding.
    const double X = 1 + Dx - 1, Y = -2 + Dy + 2;
    if (ConeHoldsWholeDegree(X, Y, std::sqrt(X * X + Y * Y), Reach)) {
      const auto [InFloat, Alone] = KeptInFloatAndAlone(Dx, Dy, static_cast<double>(Reach));
      EXPECT_TRUE(InFloat && Alone) << Dx << ' ' << Dy << ' ' << static_cast<double>(Reach);
    }
  }
  ExpectCellConeHoldsTheCone(Dx, Dy, Distance, static_cast<double>(Reach));
}

// Cones whose edge falls on a whole degree, to the last bits, in every
// octant (the test folds the bearing into [0, 45] degrees) and across 0 and 180.
TEST(DegreeGap, ConesWithAnEdgeOnAWholeDegreeAreKept) {
  for (double Degree : {0.0, 1.0, 17.0, 44.0, 45.0, 46.0, 89.0, 90.0, 135.0, 179.0, 180.0, -1.0, -45.0, -90.0, -134.0}) {
    for (double Distance : {0.5, 7.3, 42.0, 126.0}) {
      for (long double Reach : {1e-9L, 1e-3L, 0.1L, 2.0L}) {
        if (!(Distance > Reach)) continue;
        const double Half = std::asin(static_cast<double>(Reach / Distance)) * DegreesPerRadian;
        for (double Side : {-1.0, 1.0}) {
          for (double Nudge : {-2e-6, -1e-9, 0.0, 1e-9, 2e-6}) {
            const double Bearing = (Degree + Side * (Half + Nudge)) / DegreesPerRadian;
            ExpectNeverRulesOutAHeldDegree(Distance * std::cos(Bearing), Distance * std::sin(Bearing), Reach);
          }
        }
      }
    }
  }
}

// Objects on the edge of a cell of the test's table (the tangent of the folded
// bearing a multiple of 1/2048), whose cone reaches the nearest whole degree
// just so: where the table is tightest, in all eight octants.
TEST(DegreeGap, ConesReachingADegreeFromACellsEdgeAreKept) {
  for (int Cell = 1; Cell < 2048; Cell += 7) {
    const double Along = 50, Across = Along * Cell / 2048;  // the ratio exact
    const double Folded = std::atan2(Across, Along) * DegreesPerRadian;
    const double Gap = std::fabs(Folded - std::round(Folded));
    const double Distance = std::hypot(Along, Across);
    for (double Stretch : {1 - 1e-9, 1.0, 1 + 1e-9}) {
      const long double Reach = Distance * std::sin(Gap / DegreesPerRadian) * Stretch;
      for (const auto& [Dx, Dy] : {std::pair{Along, Across}, {Across, Along}, {-Along, Across}, {-Across, Along},
                                   {Along, -Across}, {Across, -Along}, {-Along, -Across}, {-Across, -Along}})
        ExpectNeverRulesOutAHeldDegree(Dx, Dy, Reach);
    }
  }
}

// Objects on the axes and the diagonals, of either sign and signed zeros:
// where the cell's cone is unfolded from one octant into the next.
TEST(DegreeGap, CellConesOnTheAxesAndDiagonalsAreUnfoldedIntoTheRightOctant) {
  for (const auto& [Dx, Dy] : {std::pair{7.0, 0.0}, {7.0, -0.0}, {-7.0, 0.0}, {-7.0, -0.0}, {0.0, 7.0}, {-0.0, 7.0},
                               {0.0, -7.0}, {-0.0, -7.0}, {5.0, 5.0}, {-5.0, 5.0}, {-5.0, -5.0}, {5.0, -5.0},
                               {5.0, std::nextafter(5.0, 0.0)}, {std::nextafter(-5.0, 0.0), 5.0}})
    for (double Reach : {1e-9, 1e-3, 0.5})
      ExpectCellConeHoldsTheCone(Dx, Dy, std::hypot(Dx, Dy), Reach);
}

// Random objects of every bearing and reach: every cone that holds a degree is
// kept, and at the smallest reaches, where cones are a fraction of a degree,
// most that hold none are ruled out (else the test would spare nothing).
TEST(DegreeGap, KeepsEveryHeldDegreeAndRulesOutMostSmallCones) {
  std::mt19937_64 Random(20261222);
  std::uniform_real_distribution<double> Coordinate(-120, 120), LogReach(-9, 1);
  int Small = 0, RuledOut = 0, RuledOutInFloat = 0;
  for (int Case = 0; Case < 200000; ++Case) {
    const double Dx = Coordinate(Random), Dy = Coordinate(Random);
    const long double Reach = std::pow(10.0L, LogReach(Random));
    const double Distance = std::sqrt(Dx * Dx + Dy * Dy);
    if (!(Distance > Reach)) continue;
    ExpectNeverRulesOutAHeldDegree(Dx, Dy, Reach);
    if (Reach < 1e-3L && Distance > 10) {
      ++Small;
      RuledOut += !ConeMayHoldWholeDegree(DegreeGaps(), Dx, Dy, Distance, static_cast<double>(Reach));
      RuledOutInFloat += !KeptInFloatAndAlone(Dx, Dy, static_cast<double>(Reach)).first;
    }
  }
  EXPECT_GT(RuledOut, 0.9 * Small);
  EXPECT_GT(RuledOutInFloat, 0.9 * Small);
}

}  // namespace
}  // namespace talvenor
