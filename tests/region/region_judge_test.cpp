// The exact safe region against CGAL's exact boolean operations on discs
// (tests/region/region_judge.h): the holes and guards must be the same, the
// area within the region's stated rounding, on random trials of every object
// placement and on lattices of circles placed at the decisions.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "region/covered_discs.h"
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

// Scenes where the walk along the boundary decides, with the holes the
// definitions give (discs are open, the clipping disc closed): the start
// point where two circles are equally near the query point, or where a disc
// of the answer and one outside it touch at the nearest point; a hole
// touching a disc that crosses the clipping circle (one hole: the touching
// point is in the region); a chain of touching discs (three holes, not one);
// four discs touching round the query point (four holes, the pocket open
// through the touching points) and nudged to overlap (a sealed pocket); a
// ring of eight overlapping discs round it (the pocket, no hole), and a
// wider ring with a disc inside it (a hole of the pocket).
TEST(RegionJudge, ScenesAtTheTracingDecisions) {
  struct TScene {
    const char* Name;
    std::vector<TDataPoint> Objects;
    double Radius;
    int Holes;
  };
  const auto Ring = [](int Count, double Distance) {
    std::vector<TDataPoint> Centres;
    for (int K = 0; K < Count; ++K) {
      const double Angle = K * 2 * 3.14159265358979323846 / Count;
      Centres.push_back({50 + Distance * std::cos(Angle), 50 + Distance * std::sin(Angle)});
    }
    return Centres;
  };
  std::vector<TDataPoint> RingWithHole = Ring(12, 20);
  RingWithHole.push_back({57, 50});
  const double Nudge = 1e-13;
  const TScene Scenes[] = {
      {"equally near", {{40, 50}, {60, 50}}, 5, 2},
      {"touching at the nearest point", {{50, 45}, {50, 65}}, 10, 0},
      {"hole touching the outer loop", {{200, 50}, {190, 50}}, 5, 1},
      {"chain of touching discs", {{20, 50}, {30, 50}, {40, 50}}, 5, 3},
      {"four touching discs", {{45, 45}, {55, 45}, {45, 55}, {55, 55}}, 5, 4},
      {"four overlapping discs", {{45 + Nudge, 45 + Nudge}, {55 - Nudge, 45 + Nudge}, {45 + Nudge, 55 - Nudge}, {55 - Nudge, 55 - Nudge}}, 5, 0},
      {"ring of eight", Ring(8, 8), 5, 0},
      {"ring of twelve with a disc inside", RingWithHole, 5.5, 1},
  };
  for (const TScene& Scene : Scenes) {
    SCOPED_TRACE(Scene.Name);
    const TTrialState State = HandPlacedTrial(Scene.Objects, 50, 50, Scene.Radius);
    ExpectJudgeAgrees(State);
    EXPECT_EQ(ComputeSafeRegion(State).Holes, Scene.Holes);
  }
}

// The scenes where the region once disagreed with the judge, kept in
// tests/region/cases/: a radius of 1e8 (its area lost 8e-4 to angles taken
// on the huge circle); the query point on a circle outside the answer at the
// edge of a crescent 7e-15 wide; a lone disc of the answer of radius 1e-12;
// two discs of the answer whose centres lie 6e-24 apart (from skewed:50).
TEST(RegionJudge, ScenesOnceInDisagreement) {
  const std::pair<const char*, double> Scenes[] = {
      {"large_radius.txt", 1e8}, {"query_on_crescent.txt", 5}, {"tiny_disc.txt", 1e-12}, {"near_coincident_cell.txt", 30}};
  for (const auto& [Name, Radius] : Scenes) {
    SCOPED_TRACE(Name);
    std::optional<TDataPoint> Query;
    const TPoints Points = ReadPointsFile(std::string(TALVENOR_REGION_CASES) + "/" + Name, &Query);
    ExpectJudgeAgrees(HandPlacedTrial(Points, Query.value().X, Query.value().Y, Radius));
  }
}

// Centres on one circle of radius r around a point A, so that all their
// circles pass through A (integer points of x^2 + y^2 = 25, exact when r is
// 5 times a power of two): four on one side of A, with the boundary through
// A, where the Delaunay triangulation of the centres takes one diagonal of
// its own; the same with two more touching at A; and all twelve round A,
// which the union then holds but for A itself. Each with the query point
// outside every disc, and again inside a disc of the answer.
TEST(RegionJudge, CocircularCentresWithTheBoundaryThroughTheirCentre) {
  struct TRing {
    std::vector<std::pair<int, int>> Points;
    double QueryBelow;  // the query point below A, in units of r / 5
  };
  std::vector<std::pair<int, int>> Whole;
  for (int X = -5; X <= 5; ++X)
    for (int Y = -5; Y <= 5; ++Y)
      if (X * X + Y * Y == 25) Whole.push_back({X, Y});
  const TRing Rings[] = {
      {{{4, 3}, {3, 4}, {-3, 4}, {-4, 3}}, 1},
      {{{5, 0}, {4, 3}, {3, 4}, {-3, 4}, {-4, 3}, {-5, 0}}, 1},
      {Whole, 12},
  };
  for (double R : {5.0, 5.0 / 1024, 5.0 * (1 << 24)})
    for (const TRing& Ring : Rings)
      for (bool WithAnswer : {false, true}) {
        SCOPED_TRACE(testing::Message() << "radius " << R << ", " << Ring.Points.size() << " centres" << (WithAnswer ? ", with an answer" : ""));
        const double Unit = R / 5, Qx = 50, Qy = 50, Ax = Qx, Ay = Qy + Ring.QueryBelow * Unit;
        std::vector<TDataPoint> Objects;
        for (const auto& [X, Y] : Ring.Points) Objects.push_back({Ax + X * Unit, Ay + Y * Unit});
        if (WithAnswer) Objects.push_back({Qx, Qy});
        ExpectJudgeAgrees(HandPlacedTrial(Objects, Qx, Qy, R));
      }
}

// A band of discs on a triangular lattice round (50, 50), so dense that
// every disc but those of its two rims lies inside its neighbours' union:
// the covered discs leave those out, and the rims alone leave the band's
// middle open. The region of a point in the band's hole, and of one outside
// the band, is the same as with every disc.
TEST(RegionJudge, BandsWhoseMiddleIsLeftOut) {
  const double Spacing = 0.6, Inner = 3.5, Outer = 8;
  std::vector<TDataPoint> Band;
  for (int Row = -16; Row <= 16; ++Row)
    for (int Column = -15; Column <= 15; ++Column) {
      const double X = (Column + 0.5 * (Row & 1)) * Spacing, Y = Row * Spacing * 0.8660254037844386;
      if (const double D = std::hypot(X, Y); D >= Inner && D <= Outer) Band.push_back({50 + X, 50 + Y});
    }
  std::vector<TCircle> Discs;
  for (const TDataPoint& P : Band) Discs.push_back({P.X, P.Y, 1});
  const std::vector<char> Marks = CoveredDiscs(Discs).Marks;
  // Halfway across the band, a point in no disc kept.
  bool Opened = true;
  for (std::size_t K = 0; K < Discs.size(); ++K)
    if (!Marks[K] && std::hypot(Discs[K].X - 50, Discs[K].Y - 55.5) < 1) Opened = false;
  ASSERT_TRUE(Opened);
  for (const TDataPoint Query : {TDataPoint{50, 50}, TDataPoint{50, 60}, TDataPoint{41, 50}, TDataPoint{50, 65}}) {
    SCOPED_TRACE(testing::Message() << "query " << Query.X << ',' << Query.Y);
    ExpectJudgeAgrees(HandPlacedTrial(Band, Query.X, Query.Y, 1));
  }
}

// Crowds whose inner discs are left out, at the ends of the double range:
// near 1e12 and 1e15, where the coordinates' spacing is a tenth of the
// radius or more (repeated and cocircular centres), at 1e-300 and around 0
// at radius 1e-13, and with a radius of 1e7. The query point lies outside.
TEST(RegionJudge, CrowdsAtTheEndsOfTheDoubleRange) {
  struct TCrowd {
    double Base, Radius, Spread;
  };
  const TCrowd Crowds[] = {{1e12, 1e-3, 2e-3}, {1e15, 1, 3}, {1e-300, 1e-305, 2e-305}, {0, 1e-13, 3e-13}, {1e8, 1e7, 2e7}};
  std::mt19937_64 Random(5);
  for (const TCrowd& Crowd : Crowds) {
    SCOPED_TRACE(testing::Message() << "near " << Crowd.Base << ", radius " << Crowd.Radius);
    std::uniform_real_distribution<double> Place(0, Crowd.Spread);
    std::vector<TDataPoint> Objects;
    for (int I = 0; I < 200; ++I) Objects.push_back({Crowd.Base + Place(Random), Crowd.Base + Place(Random)});
    std::vector<TCircle> Discs;
    for (const TDataPoint& P : Objects) Discs.push_back({P.X, P.Y, Crowd.Radius});
    const std::vector<char> Marks = CoveredDiscs(Discs).Marks;
    EXPECT_GT(std::count(Marks.begin(), Marks.end(), 1), 100);
    ExpectJudgeAgrees(HandPlacedTrial(Objects, Crowd.Base + 3 * Crowd.Spread, Crowd.Base + Crowd.Spread / 2, Crowd.Radius));
  }
}

TEST(RegionJudge, LatticesOfLargeRadii) {
  for (double R : {5.0 * (1 << 24), 1e8}) {
    SCOPED_TRACE(R);
    ExpectLatticesAgree(R, OffTheCircles);
  }
}

TEST(RegionJudge, LatticesThroughTheQueryPoint) {
  for (double R : {1e-6, 5.0 / 1024, 5.0, 1e3, 5.0 * (1 << 24), 1e8}) {
    SCOPED_TRACE(R);
    ExpectLatticesAgree(R, OnTheCircles);
  }
}

TEST(RegionJudge, LatticesOfTinyRadii) {
  for (double R : {5.0 / (1LL << 42), 1e-13}) {
    SCOPED_TRACE(R);
    ExpectLatticesAgree(R, OffTheCircles);
    ExpectLatticesAgree(R, OnTheCircles);
  }
}

}  // namespace
}  // namespace talvenor
