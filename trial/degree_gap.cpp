#include "trial/degree_gap.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "trial/approach_cone.h"

namespace talvenor {
namespace {

// The tangent of an object's bearing folded into [0, 45] degrees (the smaller
// coordinate over the larger) is cut into this many cells; a cell spans at
// most 0.028 degrees.
constexpr int GapCells = 2048;
// Ratios up to which asin(x) <= AsinBound * x: asin(x) / x grows with x and is
// 1.02879 at 0.4. Beyond, the cone spans more than 45 degrees anyway.
constexpr double LargestBoundedRatio = 0.4;
constexpr double AsinBound = 1.03;
// Covers the cone's own slack and every rounding of the folded bearing, the
// table and the half-angle bound (all below 1e-13 degrees).
constexpr double GapSlackDegrees = 2 * ConeSlackDegrees;

// Per cell, how far the bearings of its tangents lie from the nearest whole
// degree: 0 when the cell holds one.
const std::array<double, GapCells>& DegreeGaps() {
  static const std::array<double, GapCells> Table = [] {
    std::array<double, GapCells> Gaps{};
    for (int Cell = 0; Cell < GapCells; ++Cell) {
      const double From = std::atan(static_cast<double>(Cell) / GapCells) * DegreesPerRadian;
      const double To = std::atan(static_cast<double>(Cell + 1) / GapCells) * DegreesPerRadian;
      const double Below = std::floor(To);  // the greatest whole degree up to To
      Gaps[Cell] = Below >= From ? 0 : std::min(From - Below, Below + 1 - To);
    }
    return Gaps;
  }();
  return Table;
}

}  // namespace

bool ConeMayHoldWholeDegree(double Dx, double Dy, double Ratio) {
  if (!(Ratio <= LargestBoundedRatio)) return true;
  const double Across = std::fabs(Dx), Along = std::fabs(Dy);
  const double Folded = std::min(Across, Along) / std::max(Across, Along);  // in [0, 1]
  const int Cell = std::min(static_cast<int>(Folded * GapCells), GapCells - 1);
  return DegreeGaps()[Cell] <= AsinBound * Ratio * DegreesPerRadian + GapSlackDegrees;
}

}  // namespace talvenor
