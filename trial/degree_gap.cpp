#include "trial/degree_gap.h"

namespace talvenor {

const std::array<double, DegreeGapCells + 1>& DegreeCellBounds() {
  static const std::array<double, DegreeGapCells + 1> Table = [] {
    std::array<double, DegreeGapCells + 1> Bounds{};
    for (int Cell = 0; Cell <= DegreeGapCells; ++Cell)
      Bounds[Cell] = std::atan(static_cast<double>(Cell) / DegreeGapCells) * DegreesPerRadian;
    return Bounds;
  }();
  return Table;
}

const std::array<float, DegreeGapCells>& DegreeGaps() {
  static const std::array<float, DegreeGapCells> Table = [] {
    const auto& Bounds = DegreeCellBounds();
    std::array<float, DegreeGapCells> Gaps{};
    for (int Cell = 0; Cell < DegreeGapCells; ++Cell) {
      const double From = Bounds[Cell], To = Bounds[Cell + 1];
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
