#pragma once
// Which whole degrees a narrow cone of approach can hold, decided without
// atan2 or asin. At small radii nearly every object's cone is a small fraction
// of a degree that falls between two whole degrees, so the rays look at it
// along no ray; the bearing's cell in a table of folded tangents finds most of
// them with a division, a table read and two products, and the cell's bounds
// give the few degrees of the others. Why neither ever leaves out a degree the
// cone holds is argued in fast_sweep_exactness.md (step 10, "Cones without
// atan2").

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "trial/approach_cone.h"

namespace talvenor {

// The tangent of an object's bearing folded into [0, 45] degrees (the smaller
// coordinate over the larger) is cut into this many cells; a cell spans at
// most 0.028 degrees.
inline constexpr int DegreeGapCells = 2048;

/// The folded bearing at each cell's lower end, in degrees: cell j spans
/// entries j to j + 1, atan(j / 2048) to atan((j + 1) / 2048), to within a few
/// ulps (entry 2048 is 45).
const std::array<double, DegreeGapCells + 1>& DegreeCellBounds();

/// Per cell of folded tangents, how far their bearings lie from the nearest
/// whole degree, in degrees: 0 when the cell holds one. In float, rounded
/// down, so that the table stays in the first-level cache beside the objects.
const std::array<float, DegreeGapCells>& DegreeGaps();

namespace degree_cells {
// asin(x) <= AsinBound * x up to x = 0.4 (asin(x) / x grows with x and is
// 1.02879 there); beyond, the cone spans more than 45 degrees anyway.
inline constexpr double AsinBound = 1.03, LargestBoundedRatio = 0.4;
// Covers the cone's own slack and every rounding of the folded bearing,
// the table and the products (all below 1e-13 degrees).
inline constexpr double GapSlackDegrees = 2 * ConeSlackDegrees;

// The cell of the bearing of (Dx, Dy) folded into [0, 45] degrees.
inline int FoldedCell(double Dx, double Dy) {
  const double Across = std::fabs(Dx), Along = std::fabs(Dy);
  const double Folded = std::min(Across, Along) / std::max(Across, Along);  // in [0, 1]
  return std::min(static_cast<int>(Folded * DegreeGapCells), DegreeGapCells - 1);
}
}  // namespace degree_cells

/// False only when NarrowApproachCone(Dx, Dy, Distance, Reach) surely gives a
/// narrow cone holding no whole degree (First > Last); Reach in double. Gaps
/// is DegreeGaps(), passed in so that a loop over many objects reads it once.
inline bool ConeMayHoldWholeDegree(const std::array<float, DegreeGapCells>& Gaps, double Dx, double Dy,
                                   double Distance, double Reach) {
  using namespace degree_cells;
  if (!(Reach <= LargestBoundedRatio * Distance)) return true;
  // Gap <= AsinBound * (Reach / Distance) in degrees + slack, times Distance.
  return Gaps[FoldedCell(Dx, Dy)] * Distance <= AsinBound * DegreesPerRadian * Reach + GapSlackDegrees * Distance;
}

/// Appends to Kept, in index order, the objects 0 to Count - 1 whose cone of
/// approach for Reach (NarrowApproachCone's, from the offset (X - QueryX,
/// Y - QueryY) in double) may hold a whole degree, and those marked '1' in
/// Inside: at radii near 0.001 a few percent of them. Four at a time in
/// single precision where SSE2 is at hand; Reach from 1e-9 to 2^41.
void KeepConesNearWholeDegrees(const TDataPoint* Objects, int Count, double QueryX, double QueryY, double Reach,
                               const char* Inside, std::vector<int>& Kept);

/// The whole degrees First to Last on the real line around the bearing of
/// (Dx, Dy) that hold every degree of NarrowApproachCone(Dx, Dy, Distance,
/// Reach), and a few more: the cell's width beyond its bearing, at most 0.028
/// degrees, and 3 % of the half-angle. First > Last when there are none.
/// False, as NarrowApproachCone, when the cone may be wide: the object is then
/// looked at along every ray. Distance > Reach, Reach in double; Bounds is
/// DegreeCellBounds().
inline bool CellApproachCone(const std::array<double, DegreeGapCells + 1>& Bounds, double Dx, double Dy,
                             double Distance, double Reach, int& First, int& Last) {
  using namespace degree_cells;
  if (!(Reach <= LargestBoundedRatio * Distance)) return false;
  const int Cell = FoldedCell(Dx, Dy);
  const double Half = AsinBound * DegreesPerRadian * (Reach / Distance) + GapSlackDegrees;
  // The whole degrees of the folded cone: at most 69, at least -24, so that
  // truncation rounds towards zero exactly.
  const double Low = Bounds[Cell] - Half, High = Bounds[Cell + 1] + Half;
  const int Lowest = static_cast<int>(Low) + (static_cast<int>(Low) < Low);
  const int Highest = static_cast<int>(High) - (static_cast<int>(High) > High);
  if (Highest - Lowest >= WideConeDirections) return false;
  First = 1, Last = 0;
  if (Lowest > Highest) return true;  // most cones at small radii: no branch on the octant for them
  // Unfolded: the bearing is Turn + Flip * folded with Turn a multiple of 90
  // degrees and Flip +-1, so whole degrees map to whole degrees.
  const bool Steep = std::fabs(Dy) > std::fabs(Dx);     // beyond 45 degrees from the x axis
  const bool Left = Dx < 0, Below = Dy < 0;
  const int QuarterFlip = Steep ? -1 : 1, QuarterTurn = Steep ? 90 : 0;  // within the first quadrant
  const int Flip = (Left != Below ? -1 : 1) * QuarterFlip;
  const int Turn = (Left ? 180 : 0) + (Left != Below ? -QuarterTurn : QuarterTurn);
  First = Flip > 0 ? Turn + Lowest : Turn - Highest;
  Last = Flip > 0 ? Turn + Highest : Turn - Lowest;
  return true;
}

}  // namespace talvenor
