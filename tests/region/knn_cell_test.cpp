// The kNN cell against computations that share none of its code: every pair's
// half-plane clipped in plain floating point, hand-placed scenes whose
// bisectors meet or coincide exactly, and the mean area of the Poisson-Voronoi
// cell that holds a uniform point.

#include "region/knn_cell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "region/knn_predicates.h"
#include "tests/scenarios/scenarios.h"
#include "trial/sweep.h"

namespace talvenor {
namespace {

TTrialState Fixture(int K, const std::vector<TDataPoint>& Objects, double QueryX, double QueryY) {
  return HandPlacedTrial(Objects, QueryX, QueryY, 0, K);
}

// The cell clipped by every pair's half-plane, vertex by vertex, in long
// double; each vertex carries the bisector of the edge that leaves it.
struct TNaiveVertex {
  long double X, Y;
  int Near = -1, Far = -1;
};

std::vector<TNaiveVertex> NaiveCell(const TTrialState& State) {
  const long double QX = State.QueryX, QY = State.QueryY, H = 151;
  std::vector<TNaiveVertex> Polygon = {{QX - H, QY - H}, {QX + H, QY - H}, {QX + H, QY + H}, {QX - H, QY + H}};
  for (int S = 0; S < State.UsedObjects(); ++S) {
    if (State.StartSignature[S] != '1') continue;
    for (int O = 0; O < State.UsedObjects(); ++O) {
      if (State.StartSignature[O] == '1') continue;
      const TDataPoint &P = State.Objects[S], &Q = State.Objects[O];
      auto Value = [&](const TNaiveVertex& V) {  // > 0: nearer to O than to S
        return (V.X - P.X) * (V.X - P.X) + (V.Y - P.Y) * (V.Y - P.Y) - (V.X - Q.X) * (V.X - Q.X) - (V.Y - Q.Y) * (V.Y - Q.Y);
      };
      std::vector<TNaiveVertex> Clipped;
      for (std::size_t I = 0; I < Polygon.size(); ++I) {
        const TNaiveVertex &A = Polygon[I], &B = Polygon[(I + 1) % Polygon.size()];
        const long double VA = Value(A), VB = Value(B);
        auto Cut = [&](int Near, int Far) {
          const long double T = VA / (VA - VB);
          return TNaiveVertex{A.X + T * (B.X - A.X), A.Y + T * (B.Y - A.Y), Near, Far};
        };
        if (VA <= 0) Clipped.push_back(A);
        if (VA <= 0 && VB > 0) Clipped.push_back(Cut(S, O));        // leaves along the new line
        if (VA > 0 && VB <= 0) Clipped.push_back(Cut(A.Near, A.Far));  // comes back along A's edge
      }
      Polygon = Clipped;
    }
  }
  return Polygon;
}

TEST(NearestCell, AgreesWithEveryPairClippedInFloatingPoint) {
  int Compared = 0;
  for (std::uint32_t Seed = 1; Seed <= 100; ++Seed) {
    const int Objects = 3 + static_cast<int>(Seed * 13 % 38), K = 1 + static_cast<int>(Seed * 7 % std::min(Objects - 1, 9));
    TTrialState State = PrepareTrial(Seed, Objects, 0);
    State.NearestCount = K;
    ComputeStartSignature(State);
    const TNearestCell Cell = ComputeNearestCell(State);
    const std::vector<TNaiveVertex> Naive = NaiveCell(State);
    SCOPED_TRACE("seed " + std::to_string(Seed) + ", " + std::to_string(Objects) + " objects, K " + std::to_string(K));
    bool WithinReach = true;
    long double Area = 0, Perimeter = 0;
    std::vector<int> Guards;
    for (std::size_t I = 0; I < Naive.size(); ++I) {
      const TNaiveVertex &A = Naive[I], &B = Naive[(I + 1) % Naive.size()];
      WithinReach = WithinReach && std::hypot(A.X - State.QueryX, A.Y - State.QueryY) < 149;
      Area += (A.X * B.Y - A.Y * B.X) / 2;
      const long double Length = std::hypot(B.X - A.X, B.Y - A.Y);
      Perimeter += Length;
      if (Length > 1e-9L && A.Near >= 0) Guards.insert(Guards.end(), {A.Near, A.Far});
    }
    if (!WithinReach) continue;  // the reach circle clips it: checked by the scenes below
    ++Compared;
    std::sort(Guards.begin(), Guards.end());
    Guards.erase(std::unique(Guards.begin(), Guards.end()), Guards.end());
    EXPECT_NEAR(Cell.Area, static_cast<double>(Area), 1e-9 * static_cast<double>(Area));
    EXPECT_NEAR(Cell.Perimeter, static_cast<double>(Perimeter), 1e-9 * static_cast<double>(Perimeter));
    EXPECT_EQ(Cell.Guards, Guards);
    // The clearance disc lies inside the cell: no edge's line comes nearer the query point.
    for (const TCellPiece& Piece : Cell.Boundary) {
      const double Dx = Piece.To.X - Piece.From.X, Dy = Piece.To.Y - Piece.From.Y;
      const double Away = ((State.QueryX - Piece.From.X) * Dy - (State.QueryY - Piece.From.Y) * Dx) / std::hypot(Dx, Dy);
      EXPECT_GE(std::fabs(Away), Cell.Clearance * (1 - 1e-9));
    }
  }
  EXPECT_GT(Compared, 50);
}

// Scenes on a grid of whole numbers, where lines meet and coincide exactly.
TEST(NearestCell, BisectorsThatMeetOrCoincideAreDecidedExactly) {
  // Four neighbours at 2 around (50, 50) bound the cell x, y in [49, 51]; the
  // bisector of (52, 52) passes exactly through the corner (51, 51) and so
  // carries no edge, nor does the far one's.
  const long Before = ExactFallbacks();
  const TNearestCell Square =
      ComputeNearestCell(Fixture(1, {{50, 50}, {52, 50}, {50, 52}, {48, 50}, {50, 48}, {52, 52}, {46, 46}}, 50.25, 50.5));
  EXPECT_DOUBLE_EQ(Square.Area, 4);
  EXPECT_DOUBLE_EQ(Square.Perimeter, 8);
  EXPECT_EQ(Square.Guards, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_GT(ExactFallbacks(), Before) << "the corner's three lines meet exactly";
  // Two answer objects and two outside ones mirrored across x = 51: both pairs share that bisector.
  const TNearestCell Shared = ComputeNearestCell(Fixture(2, {{50, 50}, {50, 53}, {52, 50}, {52, 53}}, 50.25, 51.5));
  for (int Object : {0, 1, 2, 3}) EXPECT_TRUE(std::binary_search(Shared.Guards.begin(), Shared.Guards.end(), Object)) << Object;
  // Coincident objects, one in the answer: the bisector of the two is no line at all.
  const TNearestCell Twins = ComputeNearestCell(Fixture(1, {{50, 50}, {50, 50}, {52, 50}, {48, 50}, {50, 52}, {50, 48}}, 50.5, 50.25));
  EXPECT_DOUBLE_EQ(Twins.Area, 4);
}

// An unbounded cell is cut by the reach circle: with one object on each side,
// the nearest's cell is a half-plane, and the disc's half its area.
TEST(NearestCell, ReachCircleClipsAnUnboundedCell) {
  const TNearestCell Half = ComputeNearestCell(Fixture(1, {{40, 50}, {60, 50}}, 45, 50));
  const double Pi = std::acos(-1.0), R = 150, Offset = 5;  // the bisector x = 50 lies 5 from the query point
  const double Segment = R * R * std::acos(Offset / R) - Offset * std::sqrt(R * R - Offset * Offset);
  EXPECT_NEAR(Half.Area, Pi * R * R - Segment, 1e-8);
  EXPECT_NEAR(Half.Perimeter, 2 * std::sqrt(R * R - Offset * Offset) + R * (2 * Pi - 2 * std::acos(Offset / R)), 1e-8);
  EXPECT_EQ(Half.Guards, (std::vector<int>{0, 1}));
  EXPECT_DOUBLE_EQ(Half.Clearance, (std::hypot(15.0, 0.0) - 5) / 2);
}

// For K = 1 and uniform objects the cell holding a uniform point is the zero
// cell of a Poisson-Voronoi tessellation, of mean area 1.2802 / density
// (Gilbert 1962). The query points lie 25 units inside the data space, where
// the border changes a 1000-object cell (mean radius about 2) with a
// probability far below the test's resolution; the area's coefficient of
// variation is about 0.45, so 2000 cells give a standard error of 1 %.
TEST(NearestCell, MeanZeroCellAreaIsGilberts) {
  constexpr int Objects = 1000, Cells = 2000;
  constexpr double Density = Objects / (DataSpaceSize * DataSpaceSize);
  TRandomSource Query;
  Query.Seed(77);
  long double Sum = 0;
  long LookedAt = 0;
  for (int Trial = 0; Trial < Cells; ++Trial) {
    TTrialState State = PrepareTrial(1000 + static_cast<std::uint32_t>(Trial), Objects, 0);
    State.NearestCount = 1;
    State.QueryX = static_cast<double>(25 + 50 * Query.NextReal());
    State.QueryY = static_cast<double>(25 + 50 * Query.NextReal());
    ComputeStartSignature(State);
    const TNearestCell Cell = ComputeNearestCell(State);
    Sum += Cell.Area;
    LookedAt += Cell.ObjectsLookedAt;
  }
  EXPECT_NEAR(static_cast<double>(Sum / Cells) * Density, 1.2802, 0.03 * 1.2802);
  EXPECT_LT(LookedAt, 100 * Cells) << "only the objects near the answer's edge are looked at";
}

}  // namespace
}  // namespace talvenor
