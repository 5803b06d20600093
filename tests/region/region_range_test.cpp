// The exact region and the kNN cell at the ends of the range the rows accept,
// held to closed forms, and the inputs the region refuses. Two discs of radius
// 5 whose centres lie 6 apart, the query point 1 below the first's centre,
// leave the crescent of area 25 pi - (50 acos 0.6 - 24), whose boundary, an
// arc of each circle, is 10 pi long; scaled by s, its area is s^2 times that.

#include "region/region_range.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "region/knn_cell.h"
#include "region/safe_region.h"
#include "tests/scenarios/scenarios.h"
#include "trial/number_text.h"
#include "trial/travel_samples.h"

namespace talvenor {
namespace {

const long double Pi = 3.141592653589793238462643383279502884L;

struct TCrescent {
  const char* Name;
  double Scale, Offset;
};

TEST(RegionRange, TheCrescentKeepsItsFiguresFarOutAndAtTinyScales) {
  const long double CrescentArea = 25 * Pi - (50 * std::acos(0.6L) - 24), CrescentPerimeter = 10 * Pi;
  const TCrescent Cases[] = {
      {"in the data space", 1, 40},
      {"2^50 from the origin", 1, 0x1p50},
      {"2^55 from the origin, 8 times as large", 8, 0x1p55},
      {"2^-35 times as large, at the least radius", 0x1p-35, 0},
      {"2^-30 times as large, 2^20 from the origin", 0x1p-30, 0x1p20},
  };
  for (const TCrescent& C : Cases) {
    SCOPED_TRACE(C.Name);
    const double S = C.Scale, O = C.Offset;
    const TTrialState State = HandPlacedTrial({{O, O + S}, {O + 6 * S, O + S}}, O, O, 5 * S);
    EXPECT_NO_THROW(CheckRegionRange(State));
    const TSafeRegion Region = ComputeSafeRegion(State);
    EXPECT_EQ(Region.Holes, 0);
    EXPECT_EQ(Region.Guards, (std::vector<int>{0, 1}));
    // The area and perimeter to a few units in their last place, or below the
    // least double where the area underflows.
    const double Area = static_cast<double>(CrescentArea * S * S);
    EXPECT_NEAR(Region.Area, Area, 1e-14 * Area + 1e-300) << Region.Area;
    const double Perimeter = static_cast<double>(CrescentPerimeter * S);
    EXPECT_NEAR(Region.Perimeter, Perimeter, 1e-14 * Perimeter + 0x1p-1074) << Region.Perimeter;
  }
}

// An object whose circle of radius R passes 10 units ahead of the query point
// cuts from the reach disc a lens of the two circles, worked out here in
// forms free of cancellation: the differences of radius and distance are small whole numbers.
long double ReachLessFarDisc(long double R) {
  const long double Reach = MaxTravel, Ahead = 10, D = R + Ahead;
  // acos of the cosines at the reach circle's centre and at the object, as 2 atan(sqrt((1 - c)/(1 + c))).
  const long double OneLessAtReach = (R * R - (D - Reach) * (D - Reach)) / (2 * D * Reach);
  const long double OnePlusAtReach = ((D + Reach) * (D + Reach) - R * R) / (2 * D * Reach);
  const long double OneLessAtObject = (Reach * Reach - Ahead * Ahead) / (2 * D * R);
  const long double OnePlusAtObject = ((D + R) * (D + R) - Reach * Reach) / (2 * D * R);
  const long double AtReach = 2 * std::atan(std::sqrt(OneLessAtReach / OnePlusAtReach));
  const long double AtObject = 2 * std::atan(std::sqrt(OneLessAtObject / OnePlusAtObject));
  const long double Kite = std::sqrt((Reach - Ahead) * (Reach + Ahead) * (D - Reach + R) * (D + Reach + R)) / 2;
  return Pi * Reach * Reach - (Reach * Reach * AtReach + R * R * AtObject - Kite);
}

TEST(RegionRange, CirclesUpToTheLargestCrossingRadiusKeepTheAreaBound) {
  for (const double R : {300.0, 1000.0, MaxCrossingRadius}) {
    SCOPED_TRACE(R);
    const TTrialState State = HandPlacedTrial({{50 + 10 + R, 50}}, 50, 50, R);
    EXPECT_NO_THROW(CheckRegionRange(State));
    const TSafeRegion Region = ComputeSafeRegion(State);
    // The region's bound: 1e-15 of the reach disc's area for each of its two arcs.
    EXPECT_NEAR(Region.Area, static_cast<double>(ReachLessFarDisc(R)), 2e-15 * Pi * MaxTravel * MaxTravel);
    EXPECT_EQ(Region.Guards, (std::vector<int>{0}));
  }
}

TEST(RegionRange, RefusesLargerCirclesThatReachTheDiscAndOnlyThose) {
  struct TCase {
    const char* Name;
    TDataPoint Object;
    double Radius;
    bool Refused;
  };
  const TCase Cases[] = {
      {"the largest radius, 10 ahead", {60 + MaxCrossingRadius, 50}, MaxCrossingRadius, false},
      {"twice that", {60 + 2 * MaxCrossingRadius, 50}, 2 * MaxCrossingRadius, true},
      {"1e15, 10 ahead", {60 + 1e15, 50}, 1e15, true},
      {"1e15, passing 149 from the query point", {50 + 149 + 1e15, 50}, 1e15, true},
      {"1e15, its circle 200 away", {50 + 200 + 1e15, 50}, 1e15, false},
      {"1e17, the object in the data space", {20, 70}, 1e17, false},
      {"the least radius, around the query point", {50, 50}, MinCrossingRadius, false},
      {"a tenth of it", {50, 50}, MinCrossingRadius / 10, true},
      {"the least double, 150 away", {200, 50}, 0x1p-1074, true},
      {"the least double, 152 away", {202, 50}, 0x1p-1074, false},
      {"no radius at all", {50, 50}, 0, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TTrialState State = HandPlacedTrial({{500, 500}, C.Object}, 50, 50, C.Radius);
    if (!C.Refused) {
      EXPECT_NO_THROW(CheckRegionRange(State));
      continue;
    }
    try {
      CheckRegionRange(State);
      ADD_FAILURE() << "not refused";
    } catch (const EOutOfRange& Error) {
      EXPECT_EQ(std::string(Error.what()), "the exact safe region is computed for circles of radius from 1e-10 to 10000 that reach within 150 "
                                           "of the query point; object 1's circle of radius " +
                                               FormatFull(C.Radius, '.') + " does");
    }
  }
  // Circles of any radius that hold the whole reach disc leave it whole, as
  // does a radius of 0; the least radius keeps its disc around the query point.
  for (const double R : {1e17, 0.0}) {
    const TSafeRegion Whole = ComputeSafeRegion(HandPlacedTrial({{20, 70}, {50, 50}}, 50, 50, R));
    EXPECT_NEAR(Whole.Area, static_cast<double>(Pi * MaxTravel * MaxTravel), 1e-10) << R;
    EXPECT_TRUE(Whole.Guards.empty()) << R;
  }
  const TSafeRegion Least = ComputeSafeRegion(HandPlacedTrial({{20, 70}, {50, 50}}, 50, 50, MinCrossingRadius));
  EXPECT_NEAR(Least.Area, static_cast<double>(Pi * MinCrossingRadius * MinCrossingRadius), 1e-14 * Least.Area);
  EXPECT_EQ(Least.Guards, (std::vector<int>{1}));
}

// A kNN cell of two objects 2 D apart, the query point on the first: the
// reach disc's half and the strip of width D beyond the query point. (Far
// from the origin the cell's bisectors are built from squares of the
// coordinates, whose rounding moves them: docs/preconditions.md.)
TEST(RegionRange, NearestCellKeepsItsFiguresAtTinyScales) {
  const TCrescent Cases[] = {{"in the data space", 8, 50}, {"2^-1000 apart", 0x1p-1000, 0}};
  for (const TCrescent& C : Cases) {
    SCOPED_TRACE(C.Name);
    const long double R = MaxTravel, D = C.Scale;
    const TNearestCell Cell = ComputeNearestCell(HandPlacedTrial({{C.Offset, C.Offset}, {static_cast<double>(C.Offset + 2 * D), C.Offset}}, C.Offset, C.Offset, 0, 1));
    const long double Strip = D * std::sqrt(R * R - D * D) + R * R * std::asin(D / R);
    EXPECT_NEAR(Cell.Area, static_cast<double>(Pi * R * R / 2 + Strip), 1e-10);
    EXPECT_EQ(Cell.Guards, (std::vector<int>{0, 1}));
  }
}

}  // namespace
}  // namespace talvenor
