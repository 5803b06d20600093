#pragma once
// The range query's answer at a probe, evaluated with the stored roundings that
// every sweep must reproduce: extended arithmetic, each kept value a double.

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

/// The distance from the probe to an object in extended, stored as a double.
inline double ProbeDistance(double ProbeX, double ProbeY, const TDataPoint& Object) {
  const long double Dx = static_cast<long double>(ProbeX) - Object.X;
  const long double Dy = static_cast<long double>(ProbeY) - Object.Y;
  return static_cast<double>(__builtin_sqrtl(Dx * Dx + Dy * Dy));
}

/// An object is in the answer when its distance is strictly less than the radius.
inline bool IsInRange(double ProbeX, double ProbeY, const TDataPoint& Object, double Radius) {
  return ProbeDistance(ProbeX, ProbeY, Object) < Radius;
}

}  // namespace talvenor
