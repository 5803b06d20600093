#include "geometry/object_grid.h"

#include <algorithm>
#include <cmath>

#include "geometry/clearance.h"

namespace talvenor {
namespace {
// About this many objects share a cell; the side never exceeds this many cells.
constexpr int ObjectsPerCell = 4;
constexpr int MaxCellsPerSide = 256;
}  // namespace

TObjectGrid::TObjectGrid(std::span<const TDataPoint> Objects, double Radius, double Reach)
    : Points(Objects), CircleRadius(Radius), ReachBound(Reach) {
  const int Count = static_cast<int>(Objects.size());
  double MaxX = 0, MaxY = 0;
  if (Count > 0) {
    OriginX = MaxX = Objects[0].X;
    OriginY = MaxY = Objects[0].Y;
  }
  for (const TDataPoint& O : Objects) {
    OriginX = std::min(OriginX, O.X);
    MaxX = std::max(MaxX, O.X);
    OriginY = std::min(OriginY, O.Y);
    MaxY = std::max(MaxY, O.Y);
  }
  Cells = std::clamp(static_cast<int>(std::sqrt(static_cast<double>(Count) / ObjectsPerCell)), 1, MaxCellsPerSide);
  // The side in extended: the box of coordinates near the double range's ends still has a finite side.
  CellSize = std::max(static_cast<long double>(MaxX) - OriginX, static_cast<long double>(MaxY) - OriginY) / Cells;
  if (!(CellSize > 0)) CellSize = 1;
  CellStart.assign(Cells * Cells + 1, 0);
  std::vector<int> CellOfObject(Count);
  for (int I = 0; I < Count; ++I) {
    CellOfObject[I] = CellOf(Objects[I].Y, OriginY) * Cells + CellOf(Objects[I].X, OriginX);
    ++CellStart[CellOfObject[I] + 1];
  }
  for (int C = 0; C < Cells * Cells; ++C) CellStart[C + 1] += CellStart[C];
  Members.assign(Count, 0);
  std::vector<int> Fill(CellStart.begin(), CellStart.end() - 1);
  for (int I = 0; I < Count; ++I) Members[Fill[CellOfObject[I]]++] = I;
  Bounds.assign(Cells * Cells, TBox{MaxX, OriginX, MaxY, OriginY});
  for (int I = 0; I < Count; ++I) {
    TBox& Box = Bounds[CellOfObject[I]];
    const TDataPoint& O = Objects[I];
    Box = {std::min(Box.MinX, O.X), std::max(Box.MaxX, O.X), std::min(Box.MinY, O.Y), std::max(Box.MaxY, O.Y)};
  }
}

int TObjectGrid::CellOf(long double Coordinate, double Origin) const {
  // In double: converting an extended value to an integer switches the x87 rounding mode, which stalls.
  const double Scaled = static_cast<double>((Coordinate - Origin) / CellSize);
  if (!(Scaled > 0)) return 0;
  return Scaled >= Cells ? Cells - 1 : static_cast<int>(Scaled);
}

double TObjectGrid::ClearanceAt(double X, double Y, long double AtLeast) const {
  const long double R = CircleRadius;
  const double Reach = ReachBound;
  long double Nearest = Reach;
  if (!(R > 0)) return Reach;  // as Clearance: no object can ever be in the answer
  // Every object whose term is at most Bound lies within R + Bound of the
  // position, so one pass over that box finds the nearest circle once the
  // best term found is at most the reach; the reach grows until it is.
  const long double FirstReach = AtLeast >= 0 ? std::clamp<long double>(AtLeast, CellSize * 1e-12L, Reach) : CellSize / 2;
  for (long double Around = FirstReach;; Around *= 4) {
    const long double Bound = std::min(Around, Nearest);
    const long double Outer = (R + Bound) * (R + Bound), Inner = R > Bound ? (R - Bound) * (R - Bound) : -1;
    ForEachCellNear(X - (R + Bound), X + (R + Bound), Y - (R + Bound), Y + (R + Bound), [&](int Cell) {
      // A cell wholly nearer than R - Bound or farther than R + Bound holds no better term.
      const TBox& Box = Bounds[Cell];
      const long double NearX = std::max({Box.MinX - static_cast<long double>(X), static_cast<long double>(X) - Box.MaxX, 0.0L});
      const long double NearY = std::max({Box.MinY - static_cast<long double>(Y), static_cast<long double>(Y) - Box.MaxY, 0.0L});
      const long double FarX = std::max(std::fabs(Box.MinX - static_cast<long double>(X)), std::fabs(Box.MaxX - static_cast<long double>(X)));
      const long double FarY = std::max(std::fabs(Box.MinY - static_cast<long double>(Y)), std::fabs(Box.MaxY - static_cast<long double>(Y)));
      if (NearX * NearX + NearY * NearY > Outer * (1 + 1e-15L) || FarX * FarX + FarY * FarY < Inner * (1 - 1e-15L)) return;
      for (int K = CellStart[Cell]; K < CellStart[Cell + 1]; ++K) {
        const long double Term = ClearanceTerm(X, Y, Points[Members[K]], R);
        if (Term < Nearest) Nearest = Term;  // as fmin: no term is ever a NaN
      }
    });
    if (Nearest <= Around || Around >= Reach) break;
  }
  return static_cast<double>(Nearest);
}

}  // namespace talvenor
