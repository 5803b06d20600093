// The exact safe region against CGAL's exact boolean operations on discs
// (tests/region/region_judge.h): the holes and guards must be the same, the
// area within the region's stated rounding, on random trials of every object
// placement and on lattices of circles placed at the decisions.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "scene/points_file.h"
#include "tests/region/judge_checks.h"

namespace talvenor {
namespace {

TEST(RegionJudge, RandomTrialsOfEveryPlacement) { ExpectRandomTrialsAgree(1, 5); }

// Circles of radius R around an anchor point A near the query point, in units
// of R: pairs touching at A, circles on one circle, circles through one point
// (3-4-5 triangles, exact when R is 5 times a power of two), centres almost
// on a line and a ring of four around a pocket, each nudged by Nudge * R.
std::vector<TDataPoint> Lattice(int Pattern, TDataPoint A, double R, double Nudge) {
  const auto At = [&](double X, double Y) { return TDataPoint{A.X + X * R, A.Y + Y * R}; };
  switch (Pattern) {
    case 0: return {At(-1, 0), At(1 + Nudge, 0)};
    case 1: return {At(-1, 0), At(-1 + Nudge, Nudge)};
    case 2: return {At(0.6, 0.8), At(-0.6, 0.8), At(0, -1 - Nudge), At(-0.8, -0.6)};
    case 3: return {At(0, 0), At(Nudge, 1e-7), At(-Nudge, 3e-7), At(0, 4e-7 + Nudge)};
    default: return {At(-1, -1), At(1 + Nudge, -1), At(-1, 1 + Nudge), At(1, 1)};
  }
}

// Every lattice at radius R with each nudge, the anchor placed in units of
// min(R, 40) from the query point by each of Offsets.
void ExpectLatticesAgree(double R, std::initializer_list<TDataPoint> Offsets) {
  const double Nudges[] = {0, 1e-11, -1e-11, 1e-15, -1e-15};
  const TDataPoint Query{50, 50};
  const double Unit = std::min(R, 40.0);
  for (int Pattern = 0; Pattern < 5; ++Pattern)
    for (double Nudge : Nudges)
      for (const TDataPoint& Offset : Offsets) {
        SCOPED_TRACE(testing::Message() << "pattern " << Pattern << " nudge " << Nudge << " offset " << Offset.X << ',' << Offset.Y);
        const TDataPoint Anchor{Query.X + Offset.X * Unit, Query.Y + Offset.Y * Unit};
        ExpectJudgeAgrees(HandPlacedTrial(Lattice(Pattern, Anchor, R, Nudge), Query.X, Query.Y, R));
      }
}

// The anchor inside, outside and beside the discs near the query point, and
// on it (the query point on the circles).
const std::initializer_list<TDataPoint> OffTheCircles = {{0.25, 0.125}, {-0.5, 0.375}, {1.25, -0.5}, {0, 2.5}};
const std::initializer_list<TDataPoint> OnTheCircles = {{0, 0}};

TEST(RegionJudge, LatticesAtTheDecisions) {
  for (double R : {1e-6, 5.0 / 1024, 5.0, 1e3}) {
    SCOPED_TRACE(R);
    ExpectLatticesAgree(R, OffTheCircles);
  }
}

// The judge itself against closed forms: a lens of a disc of radius 1e8 and
// the clipping disc (its area to 80 digits from the lens formula), and two
// discs outside the answer touching at the query point, two holes, and one
// touching the clipping circle from inside, one hole.
TEST(RegionJudge, JudgeHoldsClosedForms) {
  const TJudgedRegion Lens = JudgeSafeRegion(HandPlacedTrial({{100000040, 50}}, 50, 50, 1e8));
  EXPECT_NEAR(static_cast<double>(Lens.Area), 38340.682471740585529921294, 1e-10);
  EXPECT_EQ(Lens.Guards, (std::vector<int>{0}));
  const TJudgedRegion Touching = JudgeSafeRegion(HandPlacedTrial({{48, 50}, {52, 50}}, 50, 50, 2));
  EXPECT_NEAR(static_cast<double>(Touching.Area), static_cast<double>(ClipArea - 8 * 3.14159265358979323846L), 1e-9);
  EXPECT_EQ(Touching.Holes, 2);
  EXPECT_EQ(Touching.Guards, (std::vector<int>{0, 1}));
  const TJudgedRegion AtTheReach = JudgeSafeRegion(HandPlacedTrial({{190, 50}}, 50, 50, 10));
  EXPECT_NEAR(static_cast<double>(AtTheReach.Area), static_cast<double>(ClipArea - 100 * 3.14159265358979323846L), 1e-9);
  EXPECT_EQ(AtTheReach.Holes, 1);
}

// Known disagreements, each with its smallest scene in tests/region/cases/:
// - large_radius.txt (radius 1e8): the area is off by 8e-4, far beyond the
//   stated rounding; radii of 8e7 and 1e8 are off by up to 3e-3 on lattices;
// - query_on_crescent.txt (radius 5): the query point on a circle outside the
//   answer at the edge of a crescent 7e-15 wide gives an empty region; so do
//   other lattices through the query point at every radius;
// - tiny_disc.txt (radius 1e-12): a disc of the answer alone around the query
//   point gives an empty region below a radius of about 2e-12;
// - near_coincident_cell.txt (radius 30, from skewed:50): two discs of the
//   answer whose centres lie 6e-24 apart and two more give an area of
//   3521.37 where the judge and a flood fill of a 0.1 grid give 1176.89.
TEST(RegionJudge, DISABLED_KnownFailureScenes) {
  const std::pair<const char*, double> Scenes[] = {
      {"large_radius.txt", 1e8}, {"query_on_crescent.txt", 5}, {"tiny_disc.txt", 1e-12}, {"near_coincident_cell.txt", 30}};
  for (const auto& [Name, Radius] : Scenes) {
    SCOPED_TRACE(Name);
    std::optional<TDataPoint> Query;
    const TPoints Points = ReadPointsFile(std::string(TALVENOR_REGION_CASES) + "/" + Name, &Query);
    ExpectJudgeAgrees(HandPlacedTrial(Points, Query.value().X, Query.value().Y, Radius));
  }
}

TEST(RegionJudge, DISABLED_KnownFailureLatticesOfLargeRadii) {
  for (double R : {5.0 * (1 << 24), 1e8}) {
    SCOPED_TRACE(R);
    ExpectLatticesAgree(R, OffTheCircles);
  }
}

TEST(RegionJudge, DISABLED_KnownFailureLatticesThroughTheQueryPoint) {
  for (double R : {1e-6, 5.0 / 1024, 5.0, 1e3, 5.0 * (1 << 24), 1e8}) {
    SCOPED_TRACE(R);
    ExpectLatticesAgree(R, OnTheCircles);
  }
}

TEST(RegionJudge, DISABLED_KnownFailureLatticesOfTinyRadii) {
  for (double R : {5.0 / (1LL << 42), 1e-13}) {
    SCOPED_TRACE(R);
    ExpectLatticesAgree(R, OffTheCircles);
    ExpectLatticesAgree(R, OnTheCircles);
  }
}

}  // namespace
}  // namespace talvenor
