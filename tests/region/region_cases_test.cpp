// Scenes at the arrangement's hardest decisions, kept as points files with
// their query points, against closed forms of their figures.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "region/safe_region.h"
#include "scene/points_file.h"
#include "trial/sweep.h"

namespace talvenor {
namespace {

const long double Pi = 3.141592653589793238462643383279502884L;

TTrialState SceneFile(const std::string& Name, double Radius) {
  std::optional<TDataPoint> Query;
  const TPoints Points = ReadPointsFile(std::string(TALVENOR_REGION_CASES) + "/" + Name, &Query);
  TTrialState State;
  State.Radius = Radius;
  State.QueryX = Query.value().X;
  State.QueryY = Query.value().Y;
  State.ObjectCount = static_cast<int>(Points.size());
  std::copy(Points.begin(), Points.end(), State.Objects.begin());
  ComputeStartSignature(State);
  return State;
}

TEST(RegionCases, ThreeDiscsAlmostOnALineAreOneHoleOfThreeGuards) {
  // Centres on x = 0 within 1e-6 of each other, radius 2: their union is the
  // disc stretched by the span (to third order in span / radius).
  const TTrialState State = SceneFile("near_collinear.txt", 2);
  const long double Span = static_cast<long double>(State.Objects[2].Y) - State.Objects[0].Y;
  const TSafeRegion Region = ComputeSafeRegion(State);
  EXPECT_NEAR(Region.Area, static_cast<double>(Pi * 150 * 150 - (Pi * 4 + 2 * 2 * Span)), 1e-9);
  EXPECT_EQ(Region.Holes, 1);
  EXPECT_EQ(Region.Guards, (std::vector<int>{0, 1, 2}));
}

TEST(RegionCases, ACrescentBetweenCirclesOfBothSides) {
  // The query point between a disc of the answer and one outside it whose
  // centres lie 1e-11 apart: A less B for equal radii r, centres d apart, is
  // 2 r^2 asin(d / 2r) + (d / 2) sqrt(4 r^2 - d^2).
  const TTrialState State = SceneFile("crescent.txt", 2);
  const long double D = static_cast<long double>(State.Objects[1].X) - State.Objects[0].X, R = 2;
  const long double Expected = 2 * R * R * std::asin(D / (2 * R)) + D / 2 * std::sqrt(4 * R * R - D * D);
  const TSafeRegion Region = ComputeSafeRegion(State);
  EXPECT_NEAR(Region.Area, static_cast<double>(Expected), 1e-6 * static_cast<double>(Expected));
  EXPECT_EQ(Region.Holes, 0);
  EXPECT_EQ(Region.Guards, (std::vector<int>{0, 1}));
}

TEST(RegionCases, FourDiscsOverlappingBy2e11SealAPocket) {
  // Discs of radius 1/2 at the corners of a square of side s = 1 - 2e-11:
  // the pocket is the square less four quarter discs (their overlaps, lenses
  // 2e-11 deep, are below 1e-15 in area).
  const TTrialState State = SceneFile("sealed_pocket.txt", 0.5);
  const long double Side = static_cast<long double>(State.Objects[3].X) - State.Objects[0].X;
  const TSafeRegion Region = ComputeSafeRegion(State);
  EXPECT_NEAR(Region.Area, static_cast<double>(Side * Side - Pi / 4), 1e-12);
  EXPECT_EQ(Region.Holes, 0);
  EXPECT_EQ(Region.Guards, (std::vector<int>{0, 1, 2, 3}));
}

}  // namespace
}  // namespace talvenor
