#pragma once
// The range query's answer at a probe, evaluated with the stored roundings that
// every sweep must reproduce: extended arithmetic, each kept value a double.

#include "geometry/answer.h"
#include "trial/extended_math.h"
#include "trial/trial_state.h"

namespace talvenor {

/// The angle of a direction: (2 * Direction) * pi / 360 in extended, stored as a double.
inline double DirectionAngle(int Direction) {
  return static_cast<double>(static_cast<long double>(2 * Direction) * PiExtended / DirectionCountValue);
}

/// One probe coordinate: Trig * Travel + Origin in extended, stored as a double.
inline double ProbeCoordinate(long double Trig, double Travel, double Origin) {
  return static_cast<double>(Trig * Travel + Origin);
}


}  // namespace talvenor
