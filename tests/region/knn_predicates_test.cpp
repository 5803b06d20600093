// The kNN cell's decisions about the reach circle, held to a brute force in
// exact rationals that shares none of their code: the meeting point solved by
// Cramer's rule, its distance from the centre, and the cell clipped pair by
// pair in rationals with each edge's nearest point to the centre minimised
// over the segment. The cases sit on the decisions: the circle through a
// crossing of two bisectors, bisectors tangent to it, each exactly and one
// unit in the last place either way, moved far out and shrunk.

#include "region/knn_predicates.h"

#include <gtest/gtest.h>

#include <gmpxx.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "region/knn_cell.h"
#include "tests/scenarios/scenarios.h"
#include "tests/scenarios/test_random.h"
#include "trial/travel_samples.h"

namespace talvenor {
namespace {

struct TExactPoint {
  mpq_class X, Y;
};

// The line of the points as near to N as to F: a x + b y = c.
struct TExactBisector {
  mpq_class A, B, C;
};

TExactBisector ExactBisector(const TDataPoint& N, const TDataPoint& F) {
  const mpq_class Nx(N.X), Ny(N.Y), Fx(F.X), Fy(F.Y);
  return {2 * (Fx - Nx), 2 * (Fy - Ny), Fx * Fx + Fy * Fy - Nx * Nx - Ny * Ny};
}

TExactPoint Solve(const TExactBisector& P, const TExactBisector& Q) {
  const mpq_class Det = P.A * Q.B - P.B * Q.A;
  return {(P.C * Q.B - P.B * Q.C) / Det, (P.A * Q.C - P.C * Q.A) / Det};
}

mpq_class SquaredDistance(const TExactPoint& P, double X, double Y) {
  const mpq_class Dx = P.X - mpq_class(X), Dy = P.Y - mpq_class(Y);
  return Dx * Dx + Dy * Dy;
}

int Sign(const mpq_class& X) { return sgn(X); }

// Two objects and the bisector between them, as the cell builds it.
struct TPair {
  TDataPoint Near, Far;
  TCellLine Line() const { return BisectorLine(0, Near, 1, Far); }
  TExactBisector Exact() const { return ExactBisector(Near, Far); }
};

// The pair whose bisector is the line through P with normal (Nx, Ny): the
// objects P -/+ Scale (Nx, Ny), exact when these are doubles.
TPair Through(double Px, double Py, double Nx, double Ny, double Scale = 1) {
  return {{Px - Scale * Nx, Py - Scale * Ny}, {Px + Scale * Nx, Py + Scale * Ny}};
}

constexpr double Up = 1, Down = -1;

double Nudged(double X, double Towards) { return std::nextafter(X, Towards * INFINITY); }

struct TCase {
  const char* Name;
  TPair First, Second;
};

// The circle of radius 150 about (50, 50) passes through (140, 170) = centre + (90, 120).
const TReachCircle Circle{50, 50, 150};

std::vector<TCase> CircleCases() {
  std::vector<TCase> Cases = {
      {"axis lines through a point of the circle", Through(140, 170, 1, 0), Through(140, 170, 0, 1)},
      {"oblique lines through it", Through(140, 170, 3, 4), Through(140, 170, 1, -2, 0.5)},
      {"far objects", Through(140, 170, 1, 0, 1e8), Through(140, 170, 2, 1, 3e7)},
      {"close objects", Through(140, 170, 1, 0, 1e-13), Through(140, 170, 1, 1, 1e-13)},
  };
  // One unit in the last place off, either way, on each coordinate of one object.
  const std::vector<TCase> Exact = Cases;
  for (const TCase& C : Exact)
    for (double Way : {Up, Down}) {
      TCase Moved = C;
      Moved.First.Far.X = Nudged(Moved.First.Far.X, Way);
      Cases.push_back(Moved);
      Moved = C;
      Moved.Second.Near.Y = Nudged(Moved.Second.Near.Y, Way);
      Cases.push_back(Moved);
    }
  return Cases;
}

TEST(ReachCirclePredicates, AVertexOnTheCircleIsDecidedExactly) {
  for (const TCase& C : CircleCases()) {
    SCOPED_TRACE(C.Name);
    const TExactPoint Meeting = Solve(C.First.Exact(), C.Second.Exact());
    const int Expected = Sign(SquaredDistance(Meeting, Circle.X, Circle.Y) - mpq_class(Circle.R) * Circle.R);
    EXPECT_EQ(MeetingCircleSide(C.First.Line(), C.Second.Line(), Circle), Expected);
    EXPECT_EQ(MeetingCircleSide(C.Second.Line(), C.First.Line(), Circle), Expected);
  }
}

TEST(ReachCirclePredicates, TangentLinesAndTheirFeetAreDecidedExactly) {
  // Tangent at (140, 170), whose normal is (3, 4), and at (200, 50); then
  // each moved by one unit in the last place of one object either way.
  std::vector<TPair> Lines = {Through(140, 170, 3, 4), Through(200, 50, 1, 0), Through(140, 170, 3, 4, 1e-13),
                              Through(200, 50, 1, 0, 1e9)};
  for (std::size_t I = 0, Count = Lines.size(); I < Count; ++I)
    for (double Way : {Up, Down}) {
      TPair Moved = Lines[I];
      Moved.Far.X = Nudged(Moved.Far.X, Way);
      Lines.push_back(Moved);
    }
  // Lines that cross the tangents at their touching points and off them.
  const std::vector<TPair> Crossing = {Through(140, 170, 4, -3), Through(200, 50, 0, 1), Through(141, 169, 1, 1),
                                       Through(Nudged(200, Up), 50, 1, 1)};
  for (const TPair& Line : Lines) {
    SCOPED_TRACE(std::to_string(Line.Far.X) + " " + std::to_string(Line.Far.Y));
    const TExactBisector L = Line.Exact();
    // The squared distance of the centre from the line, less R^2.
    const mpq_class Offset = L.A * Circle.X + L.B * Circle.Y - L.C;
    const int Expected = Sign(Offset * Offset / (L.A * L.A + L.B * L.B) - mpq_class(Circle.R) * Circle.R);
    EXPECT_EQ(LineCircleSide(Line.Line(), Circle), Expected);
    for (const TPair& Other : Crossing) {
      // The foot of the perpendicular, and the meeting point's place beyond it along (b, -a).
      const mpq_class T = Offset / (L.A * L.A + L.B * L.B);
      const TExactPoint Foot{Circle.X - T * L.A, Circle.Y - T * L.B};
      const TExactPoint Meeting = Solve(L, Other.Exact());
      const int Along = Sign(L.B * (Meeting.X - Foot.X) - L.A * (Meeting.Y - Foot.Y));
      EXPECT_EQ(MeetingAlongLine(Line.Line(), Other.Line(), Circle), Along);
    }
  }
}

// The brute force: the box clipped by every pair's half-plane in rationals,
// each vertex carrying the line of the edge that leaves it.
struct TExactVertex {
  TExactPoint P;
  int Near = -1, Far = -1;
};

std::vector<TExactVertex> ExactCell(const TTrialState& State) {
  const mpq_class QX(State.QueryX), QY(State.QueryY), H(MaxTravel + 1);
  std::vector<TExactVertex> Polygon = {{{QX - H, QY - H}}, {{QX + H, QY - H}}, {{QX + H, QY + H}}, {{QX - H, QY + H}}};
  for (int S = 0; S < State.UsedObjects(); ++S) {
    if (State.StartSignature[S] != '1') continue;
    for (int O = 0; O < State.UsedObjects(); ++O) {
      if (State.StartSignature[O] == '1') continue;
      const TExactBisector L = ExactBisector(State.Objects[S], State.Objects[O]);
      auto Value = [&](const TExactVertex& V) { return mpq_class(L.A * V.P.X + L.B * V.P.Y - L.C); };
      std::vector<TExactVertex> Clipped;
      for (std::size_t I = 0; I < Polygon.size(); ++I) {
        const TExactVertex &A = Polygon[I], &B = Polygon[(I + 1) % Polygon.size()];
        const mpq_class VA = Value(A), VB = Value(B);
        auto Cut = [&](int Near, int Far) {
          const mpq_class T = VA / (VA - VB);
          return TExactVertex{{A.P.X + T * (B.P.X - A.P.X), A.P.Y + T * (B.P.Y - A.P.Y)}, Near, Far};
        };
        if (VA < 0 || (VA == 0 && VB <= 0)) Clipped.push_back(A);
        if (VA == 0 && VB > 0) Clipped.push_back({A.P, S, O});  // leaves along the new line from A
        if (VA < 0 && VB > 0) Clipped.push_back(Cut(S, O));
        if (VA > 0 && VB < 0) Clipped.push_back(Cut(A.Near, A.Far));
      }
      Polygon = Clipped;
    }
  }
  return Polygon;
}

// Guards and segment count of the exact cell: an edge counts when the least
// distance from the query point over its closed segment lies below the reach.
struct TExactGuards {
  std::vector<int> Guards;
  int Segments = 0;
};

TExactGuards ExactGuards(const TTrialState& State) {
  const std::vector<TExactVertex> Cell = ExactCell(State);
  const mpq_class QX(State.QueryX), QY(State.QueryY), R2 = mpq_class(MaxTravel) * MaxTravel;
  TExactGuards Result;
  for (std::size_t I = 0; I < Cell.size(); ++I) {
    const TExactVertex &A = Cell[I], &B = Cell[(I + 1) % Cell.size()];
    const mpq_class Dx = B.P.X - A.P.X, Dy = B.P.Y - A.P.Y, Wx = A.P.X - QX, Wy = A.P.Y - QY;
    const mpq_class Length2 = Dx * Dx + Dy * Dy;
    if (Length2 == 0 || A.Near < 0) continue;
    mpq_class T = -(Wx * Dx + Wy * Dy) / Length2;
    T = std::clamp(T, mpq_class(0), mpq_class(1));
    const mpq_class Ex = Wx + T * Dx, Ey = Wy + T * Dy;
    if (Ex * Ex + Ey * Ey >= R2) continue;
    ++Result.Segments;
    Result.Guards.insert(Result.Guards.end(), {A.Near, A.Far});
  }
  std::sort(Result.Guards.begin(), Result.Guards.end());
  Result.Guards.erase(std::unique(Result.Guards.begin(), Result.Guards.end()), Result.Guards.end());
  return Result;
}

void ExpectExactGuards(const TTrialState& State, const std::string& Name) {
  SCOPED_TRACE(Name);
  const TNearestCell Cell = ComputeNearestCell(State);
  const TExactGuards Expected = ExactGuards(State);
  EXPECT_EQ(Cell.Guards, Expected.Guards);
  EXPECT_EQ(std::count_if(Cell.Boundary.begin(), Cell.Boundary.end(), [](const TCellPiece& P) { return !P.Arc; }),
            Expected.Segments);
}

TEST(NearestCellReach, EdgesOnTheReachCircleAgreeWithExactClipping) {
  // The query point at an object (50, 50), in its own cell for K = 1; the
  // outside objects' bisectors touch the reach circle, or meet on it.
  const TDataPoint Own{50, 50};
  auto Mirror = [&](double X, double Y) { return TDataPoint{2 * X - Own.X, 2 * Y - Own.Y}; };
  struct TScene {
    const char* Name;
    std::vector<TDataPoint> Outside;
  };
  std::vector<TScene> Scenes = {
      {"a bisector tangent at (140, 170)", {Mirror(140, 170)}},
      {"a bisector tangent at (200, 50)", {Mirror(200, 50)}},
      // (290, 170) and (140, 320) lie 150 from (140, 170), as the own object does.
      {"two bisectors meeting on the circle", {{290, 170}, {140, 320}}},
      {"three bisectors, two meeting on the circle", {{290, 170}, {140, 320}, Mirror(100, 160)}},
  };
  for (std::size_t I = 0, Count = Scenes.size(); I < Count; ++I)
    for (double Way : {Up, Down}) {
      TScene Moved = Scenes[I];
      Moved.Outside[0].Y = Nudged(Moved.Outside[0].Y, Way);
      Moved.Name = Way > 0 ? "nudged up" : "nudged down";
      Scenes.push_back(Moved);
    }
  for (const TScene& Scene : Scenes) {
    std::vector<TDataPoint> Objects = {Own};
    Objects.insert(Objects.end(), Scene.Outside.begin(), Scene.Outside.end());
    ExpectExactGuards(HandPlacedTrial(Objects, Own.X, Own.Y, 0, 1), std::string(Scene.Name) + " " + std::to_string(Scene.Outside[0].Y));
  }
}

double Uniform(TTestRandom& Random, double Low, double High) {
  return Low + (High - Low) * static_cast<double>(Random.Next() >> 11) * 0x1p-53;
}

TEST(NearestCellReach, RandomCellsReachingTheCircleAgreeWithExactClipping) {
  // Few objects spread wide, so that most cells meet the reach circle.
  TTestRandom Generator(29);
  auto Random = [&](double Low, double High) { return Uniform(Generator, Low, High); };
  for (int Trial = 0; Trial < 60; ++Trial) {
    const int Count = 3 + Trial % 5;
    std::vector<TDataPoint> Objects;
    for (int I = 0; I < Count; ++I) Objects.push_back({Random(-250, 350), Random(-250, 350)});
    ExpectExactGuards(HandPlacedTrial(Objects, Random(10, 90), Random(10, 90), 0, 1 + Trial % 2),
                      "trial " + std::to_string(Trial));
  }
}

}  // namespace
}  // namespace talvenor
