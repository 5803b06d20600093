#pragma once
// Objects bucketed in a uniform grid over their bounding box, so that a leg of
// a path, a clearance or a circle's neighbours look only at the objects that
// can matter.

#include <span>
#include <vector>

#include "geometry/point.h"

namespace talvenor {

class TObjectGrid {
 public:
  /// Buckets the objects; they must outlive the grid. Reach bounds every
  /// clearance the grid gives (the trial's MaxTravel).
  TObjectGrid(std::span<const TDataPoint> Objects, double Radius, double Reach);

  /// Calls Visit(I) for every object I in a cell that meets the box
  /// [MinX, MaxX] x [MinY, MaxY] (so for every object inside it, and some more).
  template <typename TVisit>
  void ForEachNear(long double MinX, long double MaxX, long double MinY, long double MaxY, TVisit&& Visit) const {
    ForEachCellNear(MinX, MaxX, MinY, MaxY, [&](int Cell) {
      for (int K = CellStart[Cell]; K < CellStart[Cell + 1]; ++K) Visit(Members[K]);
    });
  }

  /// Exactly Clearance(Objects, Radius, Reach, X, Y), looking only at the cells
  /// that can hold the nearest circle. AtLeast, when given, must be at least
  /// the clearance (it is 1-Lipschitz: a clearance nearby plus the distance
  /// from there), and narrows the search.
  double ClearanceAt(double X, double Y, long double AtLeast = -1) const;

  std::span<const TDataPoint> Objects() const { return Points; }
  double Radius() const { return CircleRadius; }
  /// The bound on every clearance.
  double Reach() const { return ReachBound; }
  /// The side of a cell.
  long double CellSide() const { return CellSize; }

 private:
  template <typename TVisit>
  void ForEachCellNear(long double MinX, long double MaxX, long double MinY, long double MaxY, TVisit&& Visit) const {
    const int C0 = CellOf(MinX, OriginX), C1 = CellOf(MaxX, OriginX), R0 = CellOf(MinY, OriginY), R1 = CellOf(MaxY, OriginY);
    for (int Row = R0; Row <= R1; ++Row)
      for (int Column = C0; Column <= C1; ++Column)
        if (CellStart[Row * Cells + Column] < CellStart[Row * Cells + Column + 1]) Visit(Row * Cells + Column);
  }
  int CellOf(long double Coordinate, double Origin) const;
  struct TBox {
    double MinX, MaxX, MinY, MaxY;
  };
  std::span<const TDataPoint> Points;
  double CircleRadius = 0;
  double ReachBound = 0;
  double OriginX = 0, OriginY = 0;  // the lower corner of the objects' box
  std::vector<TBox> Bounds;         // per cell, the box of its objects
  int Cells = 1;                    // per side
  long double CellSize = 1;
  std::vector<int> CellStart;  // objects of cell C at Members[CellStart[C] .. CellStart[C+1])
  std::vector<int> Members;
};

}  // namespace talvenor
