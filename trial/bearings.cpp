/*
 * Each table is filled on the first call, in a function-local static that the language initialises
 * once even when threads race, and callers then share it by const reference.
 */
#include "trial/bearings.h"

#include "trial/answer.h"

namespace talvenor {

const TPerDirection<TBearing>& DirectionBearings() {
  static const TPerDirection<TBearing> Table = [] {
    TPerDirection<TBearing> Result{};
    // Inclusive bound: 360 has its own slot, its angle a full turn, not 0.
    for (int Direction = 0; Direction <= DirectionCountValue; ++Direction) {
      const double Angle = DirectionAngle(Direction);
      Result[Direction] = {ProcessorCos(Angle), ProcessorSin(Angle)};
    }
    return Result;
  }();
  return Table;
}

const TPerDirection<double>& DirectionAngles() {
  static const TPerDirection<double> Table = [] {
    TPerDirection<double> Result{};
    for (int Direction = 0; Direction <= DirectionCountValue; ++Direction) Result[Direction] = DirectionAngle(Direction);
    return Result;
  }();
  return Table;
}

}  // namespace talvenor
