// The exact safe region against computations that share none of its code:
// closed forms of discs and lenses, areas integrated slice by slice from the
// answer at each point, flood fills of a fine grid, the exact rays' ending
// objects, and symmetries of the scene.

#include "region/safe_region.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <queue>

#include "region/clearance.h"
#include "trial/exact_boundary.h"
#include "trial/sweep.h"
#include "trial/star_polygon.h"
#include "tests/scenarios/scenarios.h"

namespace talvenor {
namespace {

const double Pi = std::acos(-1.0);
const double ClipArea = Pi * 150 * 150;

// A trial of hand-placed objects around the query point (50, 50) unless told.
TTrialState Fixture(double Radius, std::vector<TDataPoint> Objects, double QueryX = 50, double QueryY = 50) {
  return HandPlacedTrial(Objects, QueryX, QueryY, Radius);
}

// The area of the overlap of two discs of radii A and B whose centres lie D apart.
double LensArea(double A, double B, double D) {
  return A * A * std::acos((D * D + A * A - B * B) / (2 * D * A)) + B * B * std::acos((D * D + B * B - A * A) / (2 * D * B)) -
         std::sqrt((-D + A + B) * (D + A - B) * (D - A + B) * (D + A + B)) / 2;
}

// Whether (X, Y) lies within the reach and has the query point's answer.
bool HasStartAnswer(const TTrialState& State, double X, double Y) {
  if (std::hypot(X - State.QueryX, Y - State.QueryY) >= 150) return false;
  for (int I = 0; I < State.UsedObjects(); ++I) {
    const bool In = std::hypot(X - State.Objects[I].X, Y - State.Objects[I].Y) < State.Radius;
    if (In != (State.StartSignature[I] == '1')) return false;
  }
  return true;
}

struct TCircleShape {
  double X, Y, R;
};

// The area of {Member} between X0 and X1: on each of Slices vertical lines the
// circles cut the line into intervals, each wholly in or out, decided at its
// middle; the lengths are summed by the midpoint rule.
template <typename TMember>
double SliceArea(const std::vector<TCircleShape>& Circles, TMember Member, double X0, double X1, int Slices) {
  const double Width = (X1 - X0) / Slices;
  double Area = 0;
  std::vector<double> Cuts;
  for (int K = 0; K < Slices; ++K) {
    const double X = X0 + (K + 0.5) * Width;
    Cuts.clear();
    for (const TCircleShape& C : Circles) {
      const double Dx = X - C.X;
      if (std::fabs(Dx) >= C.R) continue;
      const double H = std::sqrt(C.R * C.R - Dx * Dx);
      Cuts.push_back(C.Y - H);
      Cuts.push_back(C.Y + H);
    }
    std::sort(Cuts.begin(), Cuts.end());
    for (std::size_t I = 0; I + 1 < Cuts.size(); ++I)
      if (Cuts[I + 1] > Cuts[I] && Member(X, (Cuts[I] + Cuts[I + 1]) / 2)) Area += (Cuts[I + 1] - Cuts[I]) * Width;
  }
  return Area;
}

std::vector<TCircleShape> CirclesOf(const TTrialState& State) {
  std::vector<TCircleShape> Circles{{State.QueryX, State.QueryY, 150}};
  for (int I = 0; I < State.UsedObjects(); ++I) Circles.push_back({State.Objects[I].X, State.Objects[I].Y, State.Radius});
  return Circles;
}

// The area of the query point's component of a fine grid's cells whose centres
// have the start answer, flood-filled from the query point within a square of
// HalfSize around it; nothing when the fill reaches the square's edge.
std::optional<double> FloodArea(const TTrialState& State, double HalfSize, double Cell) {
  const int Side = static_cast<int>(2 * HalfSize / Cell);
  const double X0 = State.QueryX - HalfSize, Y0 = State.QueryY - HalfSize;
  // Objects whose circle cannot reach the square keep their flag throughout.
  TTrialState Near = State;
  Near.ObjectCount = 0;
  Near.StartSignature.clear();
  for (int I = 0; I < State.UsedObjects(); ++I) {
    const double D = std::hypot(State.QueryX - State.Objects[I].X, State.QueryY - State.Objects[I].Y);
    if (std::fabs(D - State.Radius) > HalfSize * 1.5) continue;
    Near.Objects[Near.ObjectCount++] = State.Objects[I];
    Near.StartSignature += State.StartSignature[I];
  }
  std::vector<char> Seen(static_cast<std::size_t>(Side) * Side, 0);
  auto Centre = [&](int I, int J) { return std::pair<double, double>{X0 + (I + 0.5) * Cell, Y0 + (J + 0.5) * Cell}; };
  auto Member = [&](int I, int J) {
    const auto [X, Y] = Centre(I, J);
    return HasStartAnswer(Near, X, Y);
  };
  std::queue<std::pair<int, int>> Open;
  const int Q = Side / 2;
  for (int Di = -1; Di <= 1 && Open.empty(); ++Di)
    for (int Dj = -1; Dj <= 1 && Open.empty(); ++Dj)
      if (Member(Q + Di, Q + Dj)) {
        Open.push({Q + Di, Q + Dj});
        Seen[static_cast<std::size_t>(Q + Dj) * Side + Q + Di] = 1;
      }
  long Count = 0;
  while (!Open.empty()) {
    const auto [I, J] = Open.front();
    Open.pop();
    ++Count;
    if (I == 0 || J == 0 || I == Side - 1 || J == Side - 1) return std::nullopt;
    for (auto [Ni, Nj] : {std::pair{I + 1, J}, {I - 1, J}, {I, J + 1}, {I, J - 1}}) {
      char& Mark = Seen[static_cast<std::size_t>(Nj) * Side + Ni];
      if (Mark) continue;
      Mark = 1;
      if (Member(Ni, Nj)) Open.push({Ni, Nj});
    }
  }
  return Count * Cell * Cell;
}

// Cells of side h that a boundary of length L passes through number at most
// 4 (L / h + 1) per loop; only they can be counted wrongly.
double FloodBound(const TSafeRegion& Region, double Cell) {
  return 4 * Cell * Region.Perimeter + 4 * Cell * Cell * (Region.Holes + 1);
}

struct TClosedCase {
  const char* Name;
  double Radius;
  std::vector<TDataPoint> Objects;
  double Area;
  double Perimeter;
  int Holes;
  std::vector<int> Guards;
};

class SafeRegionClosedForm : public testing::TestWithParam<TClosedCase> {};

TEST_P(SafeRegionClosedForm, AreaPerimeterHolesAndGuards) {
  const TClosedCase& Case = GetParam();
  const TSafeRegion Region = ComputeSafeRegion(Fixture(Case.Radius, Case.Objects));
  EXPECT_NEAR(Region.Area, Case.Area, 1e-9 * Case.Area);
  EXPECT_NEAR(Region.Perimeter, Case.Perimeter, 1e-9 * Case.Perimeter);
  EXPECT_EQ(Region.Holes, Case.Holes);
  EXPECT_EQ(Region.Guards, Case.Guards);
  ASSERT_FALSE(Region.Loops.empty());
  EXPECT_FALSE(Region.Loops[0].Hole);
  EXPECT_EQ(static_cast<int>(Region.Loops.size()), 1 + Case.Holes);
}

const double LensArc = 2 * std::acos(0.5);  // the angle each circle of the unit-offset lens spans

INSTANTIATE_TEST_SUITE_P(
    Scenes, SafeRegionClosedForm,
    testing::Values(
        TClosedCase{"NoObjects", 5, {}, ClipArea, 300 * Pi, 0, {}},
        TClosedCase{"ObjectOnTheQueryPoint", 3, {{50, 50}}, 9 * Pi, 6 * Pi, 0, {0}},
        TClosedCase{"OneObjectInside", 3, {{51.5, 49}}, 9 * Pi, 6 * Pi, 0, {0}},
        TClosedCase{"OneObjectOutside", 2, {{60, 50}}, ClipArea - 4 * Pi, 304 * Pi, 1, {0}},
        TClosedCase{"Lens", 2, {{49, 50}, {51, 50}}, LensArea(2, 2, 2), 2 * 2 * LensArc, 0, {0, 1}},
        TClosedCase{"RadiusZero", 0, {{50, 50}, {60, 60}}, ClipArea, 300 * Pi, 0, {}},
        TClosedCase{"HugeRadius", 1e6, {{10, 10}, {90, 90}, {50, 50}}, ClipArea, 300 * Pi, 0, {}},
        TClosedCase{"TangentOutsideDiscs", 2, {{60, 50}, {64, 50}}, ClipArea - 8 * Pi, 308 * Pi, 2, {0, 1}},
        TClosedCase{"InsideDiscTouchedByOutside", 2, {{50, 50}, {54, 50}}, 4 * Pi, 4 * Pi, 0, {0}},
        TClosedCase{"CoincidentInside", 3, {{51, 50}, {51, 50}}, 9 * Pi, 6 * Pi, 0, {0, 1}},
        TClosedCase{"CoincidentOutside", 2, {{60, 50}, {60, 50}}, ClipArea - 4 * Pi, 304 * Pi, 1, {0, 1}},
        TClosedCase{"QueryPointOnACircle", 3, {{53, 50}}, ClipArea - 9 * Pi, 306 * Pi, 1, {0}},
        TClosedCase{"DiscTouchingTheReachFromInside", 100, {{100, 50}}, 1e4 * Pi, 200 * Pi, 0, {0}},
        TClosedCase{"ReachTouchingTheDiscFromInside", 200, {{100, 50}}, ClipArea, 300 * Pi, 0, {}},
        TClosedCase{"ReachIsTheDisc", 150, {{50, 50}}, ClipArea, 300 * Pi, 0, {}},
        TClosedCase{"DiscCutByTheReach", 120, {{100, 50}}, LensArea(150, 120, 50),
                    2 * 150 * std::acos((50.0 * 50 + 150 * 150 - 120 * 120) / (2 * 50 * 150)) +
                        2 * std::acos((50.0 * 50 + 120 * 120 - 150 * 150) / (2 * 50 * 120)) * 120,
                    0, {0}}),
    [](const testing::TestParamInfo<TClosedCase>& Info) { return std::string(Info.param.Name); });

TEST(SafeRegion, LensLessADiscMatchesTheSlicedArea) {
  const TTrialState State = Fixture(3, {{48, 50}, {52, 50}, {50, 54.5}});
  const TSafeRegion Region = ComputeSafeRegion(State);
  const double Expected = SliceArea(CirclesOf(State), [&](double X, double Y) { return HasStartAnswer(State, X, Y); }, 47, 53, 200000);
  EXPECT_NEAR(Region.Area, Expected, 1e-6);
  EXPECT_LT(Region.Area, LensArea(3, 3, 4) - 0.1);
  EXPECT_EQ(Region.Holes, 0);
  EXPECT_EQ(Region.Guards, (std::vector<int>{0, 1, 2}));
}

// Three circles through one point: their crossings there are one vertex.
TEST(SafeRegion, ThreeCirclesThroughOnePointMakeOneHole) {
  std::vector<TDataPoint> Objects;
  for (int K = 0; K < 3; ++K) Objects.push_back({60 + 2 * std::cos(0.25 + K * 2 * Pi / 3), 50 + 2 * std::sin(0.25 + K * 2 * Pi / 3)});
  const TTrialState State = Fixture(2, Objects);
  const TSafeRegion Region = ComputeSafeRegion(State);
  const double Covered = SliceArea(CirclesOf(State), [&](double X, double Y) {
    for (const TDataPoint& O : Objects)
      if (std::hypot(X - O.X, Y - O.Y) < 2) return true;
    return false;
  }, 55, 65, 200000);
  EXPECT_NEAR(Region.Area, ClipArea - Covered, 1e-5);
  EXPECT_EQ(Region.Holes, 1);
  EXPECT_EQ(Region.Guards, (std::vector<int>{0, 1, 2}));
}

// Twelve overlapping discs on a ring: from outside, the ring and its pocket are
// one hole; from inside the pocket, the pocket is the whole region.
TEST(SafeRegion, APocketInARingIsAnIslandOfItsOwn) {
  std::vector<TDataPoint> Objects;
  for (int K = 0; K < 12; ++K) Objects.push_back({70 + 3 * std::cos(K * Pi / 6), 50 + 3 * std::sin(K * Pi / 6)});
  auto InDisc = [&](double X, double Y) {
    for (const TDataPoint& O : Objects)
      if (std::hypot(X - O.X, Y - O.Y) < 1) return true;
    return false;
  };
  const TTrialState Outside = Fixture(1, Objects);
  const auto Circles = CirclesOf(Outside);
  const double Filled = SliceArea(Circles, [&](double X, double Y) { return InDisc(X, Y) || std::hypot(X - 70, Y - 50) < 3; }, 66, 74, 100000);
  const double Pocket = SliceArea(Circles, [&](double X, double Y) { return !InDisc(X, Y) && std::hypot(X - 70, Y - 50) < 3; }, 66, 74, 100000);
  const TSafeRegion Around = ComputeSafeRegion(Outside);
  EXPECT_NEAR(Around.Area, ClipArea - Filled, 1e-5);
  EXPECT_EQ(Around.Holes, 1);
  EXPECT_EQ(Around.Guards.size(), 12u);
  const TSafeRegion Within = ComputeSafeRegion(Fixture(1, Objects, 70, 50));
  EXPECT_NEAR(Within.Area, Pocket, 1e-6);
  EXPECT_EQ(Within.Holes, 0);
  EXPECT_EQ(Within.Guards.size(), 12u);
  EXPECT_GT(Within.Area, 5);
}

// Eighty sealed rings, each with a disc in its pocket and one in its box but
// outside it, more rings than a list of boxes is asked for: every ring and
// every outer disc is a hole, no inner disc is one or guards anything.
TEST(SafeRegion, DiscsInPocketsOfManyRingsAreNoHoles) {
  constexpr double R = 0.55;
  const auto Ring = [](double X, double Y) {
    std::vector<TDataPoint> Discs;
    for (int K = 0; K < 12; ++K) Discs.push_back({X + 2 * std::cos(K * Pi / 6), Y + 2 * std::sin(K * Pi / 6)});
    return Discs;
  };
  std::vector<TDataPoint> Objects;
  std::vector<int> Guards;
  for (int I = 0; I < 9; ++I)
    for (int J = 0; J < 9; ++J) {
      if (I == 4 && J == 4) continue;  // the query point's place
      const double X = 26 + 6 * I, Y = 26 + 6 * J;
      for (const TDataPoint& Disc : Ring(X, Y)) {
        Guards.push_back(static_cast<int>(Objects.size()));
        Objects.push_back(Disc);
      }
      Objects.push_back({X + 0.7, Y});  // in the pocket
      Guards.push_back(static_cast<int>(Objects.size()));
      Objects.push_back({X + 2.3, Y + 2.3});  // in the box, outside the ring
    }
  const TSafeRegion Region = ComputeSafeRegion(Fixture(R, Objects));
  const std::vector<TDataPoint> One = Ring(70, 50);
  const double Filled = SliceArea(CirclesOf(Fixture(R, One)), [&](double X, double Y) {
    if (std::hypot(X - 70, Y - 50) < 2) return true;
    for (const TDataPoint& O : One)
      if (std::hypot(X - O.X, Y - O.Y) < R) return true;
    return false;
  }, 67.4, 72.6, 100000);
  EXPECT_EQ(Region.Holes, 160);
  EXPECT_EQ(Region.Guards, Guards);
  EXPECT_NEAR(Region.Area, ClipArea - 80 * (Filled + Pi * R * R), 1e-4);
}

// Objects on one circle guard together: two on a lone disc, three on one of
// a pair of crossing discs; and two on a lone disc beside a crowd, where
// discs of one centre are kept once.
TEST(SafeRegion, EveryObjectOnAGuardCircleIsAGuard) {
  const TSafeRegion Lone = ComputeSafeRegion(Fixture(2, {{60, 50}, {40, 40}, {60, 50}}));
  EXPECT_EQ(Lone.Holes, 2);
  EXPECT_EQ(Lone.Guards, (std::vector<int>{0, 1, 2}));
  EXPECT_NEAR(Lone.Area, ClipArea - 2 * Pi * 4, 1e-9);
  const TSafeRegion Pair = ComputeSafeRegion(Fixture(2, {{30, 50}, {61, 50}, {60, 50}, {61, 50}, {61, 50}}));
  EXPECT_EQ(Pair.Holes, 2);
  EXPECT_EQ(Pair.Guards, (std::vector<int>{0, 1, 2, 3, 4}));
  std::vector<TDataPoint> Crowd{{105.5, 60}};
  for (int I = 0; I < 12; ++I)
    for (int J = 0; J < 12; ++J) Crowd.push_back({60 + 3.5 * I, 40 + 3.5 * J});
  Crowd.push_back({105.5, 60});
  const TSafeRegion Beside = ComputeSafeRegion(Fixture(2, Crowd, 20, 50));
  EXPECT_EQ(Beside.Holes, 2);
  EXPECT_TRUE(std::binary_search(Beside.Guards.begin(), Beside.Guards.end(), 0));
  EXPECT_TRUE(std::binary_search(Beside.Guards.begin(), Beside.Guards.end(), static_cast<int>(Crowd.size()) - 1));
}

// Two discs outside the answer touch at (50, 49) inside a disc of the answer
// and cut it in two: the open discs leave the touching point in the region, so
// the parts above and below are one component, from either side and from the
// touching point itself.
TEST(SafeRegion, DiscsThatOnlyTouchLeaveAPassage) {
  const std::vector<TDataPoint> Objects{{50, 50}, {48, 49}, {52, 49}};
  const TTrialState Above = Fixture(2, Objects, 50, 50.5);
  auto Member = [&](double X, double Y) { return HasStartAnswer(Above, X, Y); };
  const double Whole = SliceArea(CirclesOf(Above), Member, 48, 52, 200000);
  const double Below = SliceArea(CirclesOf(Above), [&](double X, double Y) { return Y < 49 && Member(X, Y); }, 48, 52, 200000);
  ASSERT_GT(Below, 0.01);
  for (const TDataPoint Query : {TDataPoint{50, 50.5}, TDataPoint{50, 48.3}, TDataPoint{50, 49}}) {
    const TSafeRegion Region = ComputeSafeRegion(Fixture(2, Objects, Query.X, Query.Y));
    EXPECT_NEAR(Region.Area, Whole, 1e-6) << Query.Y;
    EXPECT_EQ(Region.Guards, (std::vector<int>{0, 1, 2})) << Query.Y;
  }
}

// Five circles through the query point, whose discs leave nothing around it
// but the point itself.
TEST(SafeRegion, AQueryPointHemmedInByFiveCirclesHasAnEmptyRegion) {
  const TSafeRegion Region = ComputeSafeRegion(Fixture(2.5, {{54, 54}, {53, 52}, {50, 56}, {50, 52}, {53, 56}}, 51.5, 54));
  EXPECT_EQ(Region.Area, 0);
  EXPECT_TRUE(Region.Loops.empty());
  EXPECT_TRUE(Region.Guards.empty());
  EXPECT_EQ(Region.Clearance, 0);
}

// Random trials whose region a flood fill of 0.01 cells can bound: the areas
// agree within the cells the boundary passes through.
TEST(SafeRegion, AreaMatchesAFloodFillOnRandomTrials) {
  constexpr double Cell = 0.01;
  int Checked = 0;
  for (std::uint32_t Seed = 1; Seed <= 16; ++Seed) {
    const int Count = std::vector<int>{300, 800, 2000, 5000}[Seed % 4];
    const double Radius = std::vector<double>{4, 2.5, 1.2, 10}[Seed % 4];
    const TTrialState State = PrepareTrial(Seed, Count, Radius);
    const std::optional<double> Flood = FloodArea(State, 5, Cell);
    if (!Flood) continue;
    ++Checked;
    const TSafeRegion Region = ComputeSafeRegion(State);
    EXPECT_NEAR(Region.Area, *Flood, FloodBound(Region, Cell)) << "seed " << Seed;
    EXPECT_GT(Region.Area, 0) << Seed;
  }
  EXPECT_GE(Checked, 10);
}

// Small discs that overlap at most in pairs: the area is the reach less the
// discs plus the lenses, and the holes are the groups of overlapping discs.
// The first seed whose 5000 discs of radius 0.05 overlap at most in pairs and
// miss the query point is taken.
TEST(SafeRegion, FiveThousandSmallDiscsMatchTheirPairwiseUnion) {
  constexpr double Radius = 0.05;
  for (std::uint32_t Seed = 1; Seed <= 20; ++Seed) {
    const TTrialState State = PrepareTrial(Seed, 5000, Radius);
    if (State.StartSignature.find('1') != std::string::npos) continue;
    const int Count = State.UsedObjects();
    std::vector<int> Parent(Count);
    std::iota(Parent.begin(), Parent.end(), 0);
    auto Find = [&](int X) {
      while (Parent[X] != X) X = Parent[X] = Parent[Parent[X]];
      return X;
    };
    std::vector<std::vector<int>> Overlaps(Count);
    double Area = ClipArea - Count * Pi * Radius * Radius;
    for (int I = 0; I < Count; ++I)
      for (int J = I + 1; J < Count; ++J) {
        const double D = std::hypot(State.Objects[I].X - State.Objects[J].X, State.Objects[I].Y - State.Objects[J].Y);
        if (D >= 2 * Radius) continue;
        Area += LensArea(Radius, Radius, D);
        Overlaps[I].push_back(J);
        Overlaps[J].push_back(I);
        Parent[Find(I)] = Find(J);
      }
    bool Triple = false;
    for (int I = 0; I < Count && !Triple; ++I)
      for (std::size_t A = 0; A < Overlaps[I].size(); ++A)
        for (std::size_t B = A + 1; B < Overlaps[I].size(); ++B) {
          const TDataPoint& P = State.Objects[Overlaps[I][A]];
          const TDataPoint& Q = State.Objects[Overlaps[I][B]];
          if (std::hypot(P.X - Q.X, P.Y - Q.Y) < 2 * Radius) Triple = true;
        }
    if (Triple) continue;
    int Groups = 0;
    for (int I = 0; I < Count; ++I) Groups += Find(I) == I;
    const TSafeRegion Region = ComputeSafeRegion(State);
    EXPECT_NEAR(Region.Area, Area, 1e-8);
    EXPECT_EQ(Region.Holes, Groups);
    EXPECT_LT(Groups, Count);
    EXPECT_EQ(static_cast<int>(Region.Guards.size()), Count);
    return;
  }
  FAIL() << "no seed gave discs that overlap at most in pairs";
}

// Just before its end an exact ray is still in the region, so the circle that
// ends it bounds the region there.
TEST(SafeRegion, ObjectsEndingTheExactRaysAreGuards) {
  for (std::uint32_t Seed = 1; Seed <= 60; ++Seed) {
    const double Radius = std::vector<double>{0.3, 1, 2.5, 6, 15}[Seed % 5];
    const TTrialState State = PrepareTrial(Seed, static_cast<int>(Seed * 97 % 1500), Radius);
    const TSafeRegion Region = ComputeSafeRegion(State);
    for (const TBoundary& B : ExactBoundaries(State))
      if (B.Object >= 0) {
        EXPECT_TRUE(std::binary_search(Region.Guards.begin(), Region.Guards.end(), B.Object)) << Seed << " " << B.Object;
      }
    EXPECT_EQ(Region.Clearance, Clearance(State, State.QueryX, State.QueryY));
    EXPECT_GE(Region.Area, Pi * Region.Clearance * Region.Clearance * (1 - 1e-12)) << Seed;
  }
}

// At radius 0 no object can enter the answer: the whole reach is safe, as the
// moving clients count it.
TEST(SafeRegion, AtRadiusZeroTheClearanceIsTheReach) {
  const TSafeRegion Region = ComputeSafeRegion(Fixture(0, {{51, 50}, {50, 50}}));
  EXPECT_EQ(Region.Clearance, 150);
  EXPECT_NEAR(Region.Area, ClipArea, 1e-9);
  EXPECT_TRUE(Region.Guards.empty());
}

// Reversing the objects' order or mirroring the scene about x = 50 changes no figure.
TEST(SafeRegion, ReorderingAndMirroringKeepTheFigures) {
  for (std::uint32_t Seed = 1; Seed <= 24; ++Seed) {
    const double Radius = std::vector<double>{0.5, 2, 5, 12}[Seed % 4];
    const TTrialState State = PrepareTrial(Seed, static_cast<int>(100 + Seed * 61 % 900), Radius);
    const TSafeRegion Region = ComputeSafeRegion(State);
    const int Count = State.UsedObjects();
    std::vector<TDataPoint> Reversed(State.Objects.begin(), State.Objects.begin() + Count);
    std::reverse(Reversed.begin(), Reversed.end());
    const TSafeRegion Backwards = ComputeSafeRegion(Fixture(Radius, Reversed, State.QueryX, State.QueryY));
    EXPECT_NEAR(Backwards.Area, Region.Area, 1e-9 * Region.Area) << Seed;
    EXPECT_EQ(Backwards.Holes, Region.Holes) << Seed;
    std::vector<int> Mapped;
    for (int G : Backwards.Guards) Mapped.push_back(Count - 1 - G);
    std::sort(Mapped.begin(), Mapped.end());
    EXPECT_EQ(Mapped, Region.Guards) << Seed;
    std::vector<TDataPoint> Mirrored(State.Objects.begin(), State.Objects.begin() + Count);
    for (TDataPoint& P : Mirrored) P.X = 100 - P.X;
    const TSafeRegion Mirror = ComputeSafeRegion(Fixture(Radius, Mirrored, 100 - State.QueryX, State.QueryY));
    EXPECT_NEAR(Mirror.Area, Region.Area, 1e-9 * Region.Area) << Seed;
    EXPECT_NEAR(Mirror.Perimeter, Region.Perimeter, 1e-9 * Region.Perimeter) << Seed;
    EXPECT_EQ(Mirror.Holes, Region.Holes) << Seed;
    EXPECT_EQ(Mirror.Guards, Region.Guards) << Seed;
  }
}

// The loops' signed areas add up to the area, and every arc starts where the
// one before it in its loop ended.
TEST(SafeRegion, LoopsAreClosedChainsOfArcs) {
  for (std::uint32_t Seed = 1; Seed <= 12; ++Seed) {
    const TTrialState State = PrepareTrial(Seed, 1500, std::vector<double>{0.8, 1.5, 3}[Seed % 3]);
    const TSafeRegion Region = ComputeSafeRegion(State);
    double Sum = 0;
    for (const TRegionLoop& Loop : Region.Loops) {
      Sum += Loop.SignedArea;
      EXPECT_EQ(Loop.Hole, Loop.SignedArea < 0);
      for (std::size_t A = 0; A < Loop.Arcs.size(); ++A) {
        const TRegionArc& Arc = Loop.Arcs[A];
        const TRegionArc& Next = Loop.Arcs[(A + 1) % Loop.Arcs.size()];
        EXPECT_NEAR(Arc.End.X, Next.Start.X, 1e-9);
        EXPECT_NEAR(Arc.End.Y, Next.Start.Y, 1e-9);
        EXPECT_NEAR(Arc.Centre.X + Arc.Radius * std::cos(Arc.StartAngle + Arc.Sweep), Arc.End.X, 1e-9);
      }
    }
    EXPECT_NEAR(Sum, Region.Area, 1e-9 * Region.Area);
  }
}

TEST(StarArea, OfAnEmptyTrialIsTheInscribedPolygon) {
  TTrialState State = Fixture(3, {});
  TNoTrail Trail;
  SweepFast(State, Trail);
  EXPECT_NEAR(StarArea(State), 180 * 150 * 150 * std::sin(Pi / 180), 1e-7);
  EXPECT_LT(StarArea(State), ComputeSafeRegion(State).Area);
}

TEST(RegionPolylines, FollowTheArcsWithinTheStep) {
  const TSafeRegion Region = ComputeSafeRegion(Fixture(2, {{49, 50}, {51, 50}}));
  const auto Lines = RegionPolylines(Region, 0.05);
  ASSERT_EQ(Lines.size(), 1u);
  for (std::size_t K = 1; K < Lines[0].size(); ++K) {
    const TDataPoint& P = Lines[0][K];
    EXPECT_LE(std::hypot(P.X - Lines[0][K - 1].X, P.Y - Lines[0][K - 1].Y), 0.05 + 1e-12);
    EXPECT_NEAR(std::max(std::hypot(P.X - 49, P.Y - 50), std::hypot(P.X - 51, P.Y - 50)), 2, 1e-9);
  }
  EXPECT_NEAR(Lines[0].front().X, Lines[0].back().X, 1e-9);
}

}  // namespace
}  // namespace talvenor
