#pragma once
// Whether a narrow cone of approach can hold a whole degree at all, decided
// without atan2 or asin. At small radii nearly every object's cone is a small
// fraction of a degree that falls between two whole degrees, so the exact
// boundaries look at it along no ray; this test finds most of them with a
// division, a table read and two products, and only the few it cannot rule
// out have their cone computed. Why it never rules out a cone that holds a
// degree is argued in fast_sweep_exactness.md (step 10, "Cones without atan2").

#include <algorithm>
#include <array>
#include <cmath>

#include "trial/approach_cone.h"

namespace talvenor {

// The tangent of an object's bearing folded into [0, 45] degrees (the smaller
// coordinate over the larger) is cut into this many cells; a cell spans at
// most 0.028 degrees.
inline constexpr int DegreeGapCells = 2048;

/// Per cell of folded tangents, how far their bearings lie from the nearest
/// whole degree, in degrees: 0 when the cell holds one. In float, rounded
/// down, so that the table stays in the first-level cache beside the objects.
const std::array<float, DegreeGapCells>& DegreeGaps();

/// False only when NarrowApproachCone(Dx, Dy, Distance, Reach) surely gives a
/// narrow cone holding no whole degree (First > Last); Reach in double. Gaps
/// is DegreeGaps(), passed in so that a loop over many objects reads it once.
inline bool ConeMayHoldWholeDegree(const std::array<float, DegreeGapCells>& Gaps, double Dx, double Dy,
                                   double Distance, double Reach) {
  // asin(x) <= AsinBound * x up to x = 0.4 (asin(x) / x grows with x and is
  // 1.02879 there); beyond, the cone spans more than 45 degrees anyway.
  constexpr double AsinBound = 1.03, LargestBoundedRatio = 0.4;
  // Covers the cone's own slack and every rounding of the folded bearing,
  // the table and the products (all below 1e-13 degrees).
  constexpr double GapSlackDegrees = 2 * ConeSlackDegrees;
  if (!(Reach <= LargestBoundedRatio * Distance)) return true;
  const double Across = std::fabs(Dx), Along = std::fabs(Dy);
  const double Folded = std::min(Across, Along) / std::max(Across, Along);  // in [0, 1]
  const int Cell = std::min(static_cast<int>(Folded * DegreeGapCells), DegreeGapCells - 1);
  // Gap <= AsinBound * (Reach / Distance) in degrees + slack, times Distance.
  return Gaps[Cell] * Distance <= AsinBound * DegreesPerRadian * Reach + GapSlackDegrees * Distance;
}

}  // namespace talvenor
