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

/// IsInRange at one radius for many probes and objects, decided from the
/// squared distance in double wherever it lies clear of the squared radius,
/// and as the definition reads only near the circle, or at radii whose
/// squares may underflow or overflow (trial/fast_sweep_exactness.md, step 11).
class TRangeTest {
 public:
  explicit TRangeTest(double Radius)
      : Radius(Radius),
        Filtered(Radius >= SmallestFilteredRadius && Radius <= LargestFilteredRadius),
        SurelyInBelow(Radius * Radius * (1 - SquaredBand)),
        SurelyOutAbove(Radius * Radius * (1 + SquaredBand)) {}

  /// Whether the radius is one the squares decide.
  bool IsFiltered() const { return Filtered; }

  bool operator()(double ProbeX, double ProbeY, const TDataPoint& Object) const {
    if (Filtered) {
      const double Dx = ProbeX - Object.X, Dy = ProbeY - Object.Y, Squared = Dx * Dx + Dy * Dy;
      if (Squared < SurelyInBelow) return true;
      if (Squared > SurelyOutAbove) return false;
    }
    return IsInRange(ProbeX, ProbeY, Object, Radius);
  }

 private:
  // Squared distances within this share of the squared radius are evaluated
  // as the definition reads; the double's roundings stay below 2^-49 of it.
  static constexpr double SquaredBand = 0x1p-44;
  static constexpr double SmallestFilteredRadius = 1e-100;
  static constexpr double LargestFilteredRadius = 1e100;

  double Radius;
  bool Filtered;
  double SurelyInBelow, SurelyOutAbove;
};

}  // namespace talvenor
