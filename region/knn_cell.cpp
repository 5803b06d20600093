// The cell is the intersection of the half-planes of the bisectors between
// each object of the answer and each object outside it. Only objects near the
// edge of the answer can carry an edge: for a cell within a distance Extent
// of the query point, an outside object farther than d_K + 2 Extent from the
// query point is farther than every object of the answer from every point of
// the cell, and an answer's object nearer than d_{K+1} - 2 Extent is nearer
// than every outside object. The cell is built from the objects nearest the
// answer's edge, and those taken in doubled until the cell's extent rules the
// rest out; a cell of fewer half-planes is larger, so its extent is a bound.
// Each half-plane clips a convex polygon of lines, deciding the side of every
// vertex exactly (knn_predicates.h); the reach disc is applied last. The lines
// are written about the query point, so that the vertices, the area and the
// perimeter are as precise far from the origin as near it.

#include "region/knn_cell.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "region/knn_predicates.h"
#include "trial/extended_math.h"
#include "trial/knn_answer.h"
#include "trial/travel_samples.h"

namespace talvenor {
namespace {

constexpr long double ReachRadius = MaxTravel;
// The box the polygon starts from holds the reach disc with room to spare.
constexpr double BoxHalfSide = MaxTravel + 1;
// Covers the roundings of start distances and vertex positions in the bounds above.
constexpr long double ExtentSlack = 1e-6L;
constexpr int FirstObjects = 8;

struct TPoint {
  long double X, Y;
};

TPoint Meeting(const TCellLine& P, const TCellLine& Q) {
  const long double Delta = P.A * Q.B - Q.A * P.B;
  return {(P.C * Q.B - Q.C * P.B) / Delta, (P.A * Q.C - Q.A * P.C) / Delta};
}

// A convex polygon as its lines in counter-clockwise order: vertex I is where
// line I meets line I + 1, and edge I runs from vertex I - 1 to vertex I.
class TLinePolygon {
 public:
  TLinePolygon() {
    Lines = {BoxLine(0, -1, BoxHalfSide), BoxLine(1, 0, BoxHalfSide), BoxLine(0, 1, BoxHalfSide), BoxLine(-1, 0, BoxHalfSide)};
    Carriers.resize(Lines.size());
  }

  bool Empty() const { return Lines.empty(); }
  std::size_t Size() const { return Lines.size(); }
  const TCellLine& Line(std::size_t I) const { return Lines[I]; }
  /// Further bisectors that lie on edge I's line.
  const std::vector<TCellLine>& CoCarriers(std::size_t I) const { return Carriers[I]; }
  TPoint Vertex(std::size_t I) const { return Meeting(Lines[I], Lines[(I + 1) % Lines.size()]); }

  /// Intersects the polygon with the half-plane of Cut; false when that changes nothing.
  bool Clip(const TCellLine& Cut) {
    const std::size_t N = Lines.size();
    if (N == 0) return false;
    std::vector<int> Side(N);
    bool AnyOut = false, AnyIn = false;
    for (std::size_t I = 0; I < N; ++I) {
      Side[I] = SideOfMeeting(Lines[I], Lines[(I + 1) % N], Cut);
      AnyOut = AnyOut || Side[I] > 0;
      AnyIn = AnyIn || Side[I] < 0;
    }
    if (!AnyOut) {
      // At most touching; where an edge lies on Cut's line, Cut carries it too.
      for (std::size_t I = 0; I < N; ++I)
        if (Side[(I + N - 1) % N] == 0 && Side[I] == 0) Carriers[I].push_back(Cut);
      return false;
    }
    if (!AnyIn) {
      Lines.clear();
      Carriers.clear();
      return true;
    }
    // The outside vertices form one run, First to Last (convexity).
    std::size_t First = 0;
    while (!(Side[First] > 0 && Side[(First + N - 1) % N] <= 0)) ++First;
    std::size_t Last = First;
    while (Side[(Last + 1) % N] > 0) Last = (Last + 1) % N;
    const std::size_t Run = (Last + N - First) % N + 1;
    // Edges First + 1 .. Last lie outside; edges First and Last + 1 are cut,
    // and vanish when their inner end lies on Cut's line.
    std::vector<TCellLine> Kept;
    std::vector<std::vector<TCellLine>> KeptCarriers;
    const std::size_t Begin = (Last + 1) % N;
    const std::size_t Count = N - Run + 1;
    for (std::size_t K = 0; K < Count; ++K) {
      const std::size_t I = (Begin + K) % N;
      if (K == 0 && Side[(Last + 1) % N] == 0) continue;
      if (K + 1 == Count && Side[(First + N - 1) % N] == 0) continue;
      Kept.push_back(Lines[I]);
      KeptCarriers.push_back(Carriers[I]);
    }
    Kept.push_back(Cut);
    KeptCarriers.emplace_back();
    Lines = std::move(Kept);
    Carriers = std::move(KeptCarriers);
    return true;
  }

 private:
  std::vector<TCellLine> Lines;
  std::vector<std::vector<TCellLine>> Carriers;
};

// The largest distance of a vertex from the query point, at most the reach.
long double Extent(const TLinePolygon& Polygon) {
  long double Far = 0;
  for (std::size_t I = 0; I < Polygon.Size(); ++I) {
    const TPoint V = Polygon.Vertex(I);
    Far = std::max(Far, std::sqrt(V.X * V.X + V.Y * V.Y));
  }
  return std::min(Far, ReachRadius);
}

// Clips with the bisectors of Inside[InFrom..InTo) x Outside[0..OutTo) and
// Inside[0..InTo) x Outside[OutFrom..OutTo): the pairs not clipped before.
// A pair whose start distances differ by more than twice the polygon's extent
// keeps every point of it strictly on the answer's side (the distances from a
// point within the extent differ by more than 0): it is passed over, and so
// are the farther outside objects after it.
void ClipPairs(TLinePolygon& Polygon, const TTrialState& State, const TNearestRanking& R, std::size_t InFrom, std::size_t InTo,
               std::size_t OutFrom, std::size_t OutTo) {
  const TDataPoint Query{State.QueryX, State.QueryY};
  long double Reach = 2 * Extent(Polygon) + ExtentSlack;
  for (std::size_t I = 0; I < InTo; ++I)
    for (std::size_t O = I < InFrom ? OutFrom : 0; O < OutTo; ++O) {
      const int In = R.Inside[I], Out = R.Outside[O];
      if (R.Start[Out] - R.Start[In] > Reach) break;
      const TDataPoint &P = State.Objects[In], &Q = State.Objects[Out];
      if (P.X == Q.X && P.Y == Q.Y) continue;  // coincident: every position is as near to both
      if (!Polygon.Clip(BisectorLine(In, P, Out, Q, Query))) continue;
      if (Polygon.Empty()) return;
      Reach = 2 * Extent(Polygon) + ExtentSlack;
    }
}

// Area, perimeter, pieces and guards of the polygon clipped to the reach disc.
// Which vertices lie inside the disc, and which edges pass through it, is
// decided exactly (knn_predicates.h): an edge carries a piece of the boundary,
// and its bisector's objects are guards, exactly when its open segment meets
// the open disc. Where the pieces begin and end is constructed in extended
// precision: pieces inside add their triangle with the query point, pieces
// outside the circle's sector between their ends, seen from the query point.
void ClipToDisc(const TLinePolygon& Polygon, long double QX, long double QY, TNearestCell& Cell) {
  const std::size_t N = Polygon.Size();
  const TReachCircle Reach{0, 0, MaxTravel};
  std::vector<int> VertexSide(N);
  for (std::size_t I = 0; I < N; ++I) VertexSide[I] = MeetingCircleSide(Polygon.Line(I), Polygon.Line((I + 1) % N), Reach);
  long double Area = 0, Perimeter = 0;
  auto Sector = [&](TPoint A, TPoint B) {
    const long double Ax = A.X, Ay = A.Y, Bx = B.X, By = B.Y;
    const long double Angle = ProcessorAtan2(Ax * By - Ay * Bx, Ax * Bx + Ay * By);
    Area += ReachRadius * ReachRadius * Angle / 2;
    Perimeter += ReachRadius * std::fabs(Angle);
    const long double ToA = ProcessorAtan2(Ay, Ax), ToB = ProcessorAtan2(By, Bx);
    Cell.Boundary.push_back({{static_cast<double>(QX + ReachRadius * ProcessorCos(ToA)), static_cast<double>(QY + ReachRadius * ProcessorSin(ToA))},
                             {static_cast<double>(QX + ReachRadius * ProcessorCos(ToB)), static_cast<double>(QY + ReachRadius * ProcessorSin(ToB))},
                             true});
  };
  for (std::size_t I = 0; I < N; ++I) {
    const std::size_t Before = (I + N - 1) % N;
    const TPoint P = Polygon.Vertex(Before), Q = Polygon.Vertex(I);
    const int SideP = VertexSide[Before], SideQ = VertexSide[I];
    const TCellLine& Line = Polygon.Line(I);
    // With both ends on or outside the circle, the segment meets the open
    // disc exactly when its line does and the foot of the perpendicular from
    // the query point lies strictly between its ends.
    const bool Through = SideP < 0 || SideQ < 0 ||
                         (LineCircleSide(Line, Reach) < 0 &&
                          MeetingAlongLine(Line, Polygon.Line(Before), Reach) * MeetingAlongLine(Line, Polygon.Line((I + 1) % N), Reach) < 0);
    if (!Through) {
      Sector(P, Q);
      continue;
    }
    // |P + t (Q - P) - q|^2 = R^2: the chord's ends, constructed; an end on
    // or inside the circle is the edge's own.
    const long double Dx = Q.X - P.X, Dy = Q.Y - P.Y, Wx = P.X, Wy = P.Y;
    const long double A = Dx * Dx + Dy * Dy, B = Wx * Dx + Wy * Dy, C = Wx * Wx + Wy * Wy - ReachRadius * ReachRadius;
    const long double Root = std::sqrt(AtLeastZero(B * B - A * C));
    const long double Enter = SideP <= 0 ? 0.0L : std::clamp((-B - Root) / A, 0.0L, 1.0L);
    const long double Leave = SideQ <= 0 ? 1.0L : std::clamp((-B + Root) / A, Enter, 1.0L);
    auto At = [&](long double T) { return TPoint{P.X + T * Dx, P.Y + T * Dy}; };
    const TPoint From = At(Enter), To = At(Leave);
    if (SideP > 0) Sector(P, From);
    Area += (From.X * To.Y - From.Y * To.X) / 2;
    Perimeter += std::sqrt((To.X - From.X) * (To.X - From.X) + (To.Y - From.Y) * (To.Y - From.Y));
    Cell.Boundary.push_back({{static_cast<double>(QX + From.X), static_cast<double>(QY + From.Y)},
                             {static_cast<double>(QX + To.X), static_cast<double>(QY + To.Y)}, false, Line.Near, Line.Far});
    auto Guard = [&](const TCellLine& L) {
      if (L.Near < 0) return;
      Cell.Guards.push_back(L.Near);
      Cell.Guards.push_back(L.Far);
    };
    Guard(Line);
    for (const TCellLine& Other : Polygon.CoCarriers(I)) Guard(Other);
    if (SideQ > 0) Sector(To, Q);
  }
  std::sort(Cell.Guards.begin(), Cell.Guards.end());
  Cell.Guards.erase(std::unique(Cell.Guards.begin(), Cell.Guards.end()), Cell.Guards.end());
  Cell.Area = static_cast<double>(Area);
  Cell.Perimeter = static_cast<double>(Perimeter);
}

}  // namespace

bool EndsApart(const TDataPoint& A, const TDataPoint& B) {
  const double Dx = A.X - B.X, Dy = A.Y - B.Y;
  return Dx * Dx + Dy * Dy > PieceGap * PieceGap;
}

std::vector<std::vector<TDataPoint>> CellPolylines(const TNearestCell& Cell, double CentreX, double CentreY, double MaxStep) {
  std::vector<std::vector<TDataPoint>> Lines;
  const TDataPoint* Previous = nullptr;
  for (const TCellPiece& Piece : Cell.Boundary) {
    if (!Previous || EndsApart(*Previous, Piece.From)) Lines.push_back({Piece.From});
    if (Piece.Arc) {
      // Counter-clockwise around the query point, less than a half turn.
      const long double From = ProcessorAtan2(Piece.From.Y - CentreY, Piece.From.X - CentreX);
      long double Sweep = ProcessorAtan2(Piece.To.Y - CentreY, Piece.To.X - CentreX) - From;
      if (Sweep < 0) Sweep += 2 * PiExtended;
      const int Steps = std::max(1, static_cast<int>(std::ceil(static_cast<double>(Sweep * ReachRadius / MaxStep))));
      for (int K = 1; K < Steps; ++K) {
        const long double Angle = From + Sweep * K / Steps;
        Lines.back().push_back({static_cast<double>(CentreX + ReachRadius * ProcessorCos(Angle)),
                                static_cast<double>(CentreY + ReachRadius * ProcessorSin(Angle))});
      }
    }
    Lines.back().push_back(Piece.To);
    Previous = &Piece.To;
  }
  return Lines;
}

double NearestClearance(const TTrialState& State, double X, double Y) {
  const int Size = NearestAnswerSize(State);
  if (Size >= State.UsedObjects()) return MaxTravel;
  std::vector<long double> Distance;
  for (int I = 0; I < State.UsedObjects(); ++I) {
    const long double Dx = static_cast<long double>(X) - State.Objects[I].X, Dy = static_cast<long double>(Y) - State.Objects[I].Y;
    Distance.push_back(std::sqrt(Dx * Dx + Dy * Dy));
  }
  std::nth_element(Distance.begin(), Distance.begin() + Size, Distance.end());
  const long double Next = Distance[Size];
  const long double Last = *std::max_element(Distance.begin(), Distance.begin() + Size);
  return static_cast<double>(std::min<long double>((Next - Last) / 2, MaxTravel));
}

TNearestCell ComputeNearestCell(const TTrialState& State) {
  TNearestCell Cell;
  const long double QX = State.QueryX, QY = State.QueryY;
  const TNearestRanking R = RankByStartDistance(State);
  TLinePolygon Polygon;
  std::size_t InTo = 0, OutTo = 0;
  for (std::size_t Take = FirstObjects;; Take *= 2) {
    const std::size_t InNext = std::min(Take, R.Inside.size()), OutNext = std::min(Take, R.Outside.size());
    ClipPairs(Polygon, State, R, InTo, InNext, OutTo, OutNext);
    InTo = InNext;
    OutTo = OutNext;
    if (Polygon.Empty() || R.Inside.empty() || R.Outside.empty()) break;
    const long double Reach = 2 * Extent(Polygon) + ExtentSlack;
    const bool OutsideDone = OutTo == R.Outside.size() || R.Start[R.Outside[OutTo]] > R.Start[R.Inside.front()] + Reach;
    const bool InsideDone = InTo == R.Inside.size() || R.Start[R.Inside[InTo]] < R.Start[R.Outside.front()] - Reach;
    if (OutsideDone && InsideDone) break;
  }
  Cell.ObjectsLookedAt = static_cast<int>(InTo + OutTo);
  if (!Polygon.Empty()) ClipToDisc(Polygon, QX, QY, Cell);
  Cell.Clearance = NearestClearance(State, State.QueryX, State.QueryY);
  return Cell;
}

}  // namespace talvenor
