#pragma once
// The clearance of a position: the radius of the largest disc around it in
// which the answer cannot change, the classic circular safe zone.

#include <span>

#include "geometry/point.h"

namespace talvenor {

/// The clearance term of one object: | |p - o| - Radius |, in extended.
inline long double ClearanceTerm(double X, double Y, const TDataPoint& Object, long double Radius) {
  const long double Dx = static_cast<long double>(X) - Object.X;
  const long double Dy = static_cast<long double>(Y) - Object.Y;
  const long double Term = __builtin_sqrtl(Dx * Dx + Dy * Dy) - Radius;
  return Term < 0 ? -Term : Term;
}

/// min(Reach, min over the objects of their terms), rounded to a double once
/// at the end. At a radius of 0 no position lies strictly inside any circle,
/// so the answer never changes and only the reach bounds the disc.
double Clearance(std::span<const TDataPoint> Objects, double Radius, double Reach, double X, double Y);

}  // namespace talvenor
