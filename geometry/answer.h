#pragma once
// The range query's answer test, the one every part of the program decides
// membership with: the distance in extended precision, stored as a double,
// strictly below the radius. The sweep's rows are made of this decision, so
// the region and the moving clients must make the same one, not d^2 < r^2
// (which differs where the distance rounds onto the radius).

#include "geometry/point.h"

namespace talvenor {

/// The distance from a position to an object in extended, stored as a double.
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
