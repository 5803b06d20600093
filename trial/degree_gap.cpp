#include "trial/degree_gap.h"

namespace talvenor {

const std::array<double, DegreeGapCells>& DegreeGaps() {
  static const std::array<double, DegreeGapCells> Table = [] {
    std::array<double, DegreeGapCells> Gaps{};
    for (int Cell = 0; Cell < DegreeGapCells; ++Cell) {
      const double From = std::atan(static_cast<double>(Cell) / DegreeGapCells) * DegreesPerRadian;
      const double To = std::atan(static_cast<double>(Cell + 1) / DegreeGapCells) * DegreesPerRadian;
      const double Below = std::floor(To);  // the greatest whole degree up to To
      Gaps[Cell] = Below >= From ? 0 : std::min(From - Below, Below + 1 - To);
    }
    return Gaps;
  }();
  return Table;
}

}  // namespace talvenor
