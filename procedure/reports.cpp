/*
 * Builds tab-separated lines by appending each number to one growing string.
 */
#include "procedure/reports.h"

#include "trial/number_text.h"

namespace talvenor {

std::string ProfileListingLine(int Direction, double SafeDistance) {
  std::string Line = IntToStr(Direction);
  Line += '\t';
  AppendFloat00(Line, SafeDistance);
  return Line;
}

std::string ResultRow(const TTrialState& State) {
  std::string Row;
  // Room for seven characters and a tab per slot; longer numbers only make the string grow.
  Row.reserve(8 * DirectionSlots);
  for (int Direction = 0; Direction <= DirectionCountValue; ++Direction) {
    AppendFloat00(Row, State.SafeDist[Direction]);
    Row += '\t';
  }
  return Row;
}

std::string QueryTraceLine(const TTrialState& State) {
  std::string Line;
  for (double Field : {State.QueryX, State.QueryY, State.Angle, 0.0, 0.0}) {
    // Empty only before the first field, so no tab leads or trails.
    if (!Line.empty()) Line += '\t';
    AppendFloat00(Line, Field);
  }
  return Line;
}

}  // namespace talvenor
