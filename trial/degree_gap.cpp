#include "trial/degree_gap.h"

namespace talvenor {

const std::array<float, DegreeGapCells>& DegreeGaps() {
  static const std::array<float, DegreeGapCells> Table = [] {
    std::array<float, DegreeGapCells> Gaps{};
    for (int Cell = 0; Cell < DegreeGapCells; ++Cell) {
      const double From = std::atan(static_cast<double>(Cell) / DegreeGapCells) * DegreesPerRadian;
      const double To = std::atan(static_cast<double>(Cell + 1) / DegreeGapCells) * DegreesPerRadian;
      const double Below = std::floor(To);  // the greatest whole degree up to To
      const double Gap = Below >= From ? 0 : std::min(From - Below, Below + 1 - To);
      Gaps[Cell] = static_cast<float>(Gap);
      if (Gaps[Cell] > Gap) Gaps[Cell] = std::nextafter(Gaps[Cell], 0.0f);
    }
    return Gaps;
  }();
  return Table;
}

}  // namespace talvenor
