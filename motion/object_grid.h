#pragma once
// The trial's objects bucketed in a uniform grid over the data space, so that a
// leg of a path or a clearance looks only at the objects that can matter.

#include <vector>

#include "trial/trial_state.h"

namespace talvenor {

class TObjectGrid {
 public:
  /// Buckets objects 0 to State.UsedObjects() - 1; the state must outlive the grid.
  explicit TObjectGrid(const TTrialState& State);

  /// Calls Visit(I) for every object I in a cell that meets the box
  /// [MinX, MaxX] x [MinY, MaxY] (so for every object inside it, and some more).
  template <typename TVisit>
  void ForEachNear(long double MinX, long double MaxX, long double MinY, long double MaxY, TVisit&& Visit) const {
    ForEachCellNear(MinX, MaxX, MinY, MaxY, [&](int Cell) {
      for (int K = CellStart[Cell]; K < CellStart[Cell + 1]; ++K) Visit(Members[K]);
    });
  }

  /// Exactly Clearance(State, X, Y): min(MaxTravel, min over objects of
  /// | |p - o| - Radius |), each distance in extended, rounded once at the end;
  /// it only looks at the cells that can hold the nearest circle. AtLeast, when
  /// given, must be at least the clearance (it is 1-Lipschitz: a clearance
  /// nearby plus the distance from there), and narrows the search.
  double ClearanceAt(double X, double Y, long double AtLeast = -1) const;

  const TTrialState& State;

 private:
  template <typename TVisit>
  void ForEachCellNear(long double MinX, long double MaxX, long double MinY, long double MaxY, TVisit&& Visit) const {
    const int C0 = CellOf(MinX), C1 = CellOf(MaxX), R0 = CellOf(MinY), R1 = CellOf(MaxY);
    for (int Row = R0; Row <= R1; ++Row)
      for (int Column = C0; Column <= C1; ++Column)
        if (CellStart[Row * Cells + Column] < CellStart[Row * Cells + Column + 1]) Visit(Row * Cells + Column);
  }
  int CellOf(long double Coordinate) const;
  struct TBox {
    double MinX, MaxX, MinY, MaxY;
  };
  std::vector<TBox> Bounds;    // per cell, the box of its objects
  int Cells = 1;              // per side
  long double CellSize = DataSpaceSize;
  std::vector<int> CellStart;  // objects of cell C at Members[CellStart[C] .. CellStart[C+1])
  std::vector<int> Members;
};

}  // namespace talvenor
