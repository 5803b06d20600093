#pragma once
// The cone of approach of an object outside the radius: the directions whose
// rays from the query point can bring the object within reach. The fast sweep
// looks at an object only along the rays of its cone, the exact boundaries
// along those of a cone a little wider that holds it (CellApproachCone, found
// without atan2); why the cone never leaves out a ray that matters is argued
// in fast_sweep_exactness.md (step 7).

#include <cmath>

#include "trial/trial_state.h"

namespace talvenor {

// Objects whose cone spans more than this many directions are simply looked at
// in every direction.
inline constexpr int WideConeDirections = 45;
// Degrees of slack around a cone, far above the error of the double-precision
// angles that bound it.
inline constexpr double ConeSlackDegrees = 1e-6;
inline constexpr double DegreesPerRadian = 57.295779513082320876798154814105;

/// For an object at (Dx, Dy) from the query point, Distance > Reach away: the
/// whole degrees, First to Last on the real line, along which it can come
/// within Reach. False when the cone is wide (the object is then looked at in
/// every direction).
inline bool NarrowApproachCone(double Dx, double Dy, double Distance, long double Reach, int& First, int& Last) {
  const double Theta = std::atan2(Dy, Dx) * DegreesPerRadian;
  const double HalfAngle = std::asin(static_cast<double>(Reach / Distance)) * DegreesPerRadian;
  First = static_cast<int>(std::ceil(Theta - HalfAngle - ConeSlackDegrees));
  Last = static_cast<int>(std::floor(Theta + HalfAngle + ConeSlackDegrees));
  return Last - First < WideConeDirections;
}

/// Visits the direction indices 0 to 360 of a cone's degrees First to Last;
/// direction 360 shares its bearing with direction 0.
template <typename TVisit>
void ForEachConeDirection(int First, int Last, TVisit&& Visit) {
  if (First > Last) return;  // most cones of small radii hold no whole degree: no divisions for them
  int Direction = ((First % DirectionCountValue) + DirectionCountValue) % DirectionCountValue;
  if (Direction > 0 && Direction + (Last - First) < DirectionCountValue) {
    // Most cones neither hold direction 0 nor wrap past it: one run of directions.
    for (const int End = Direction + (Last - First); Direction <= End; ++Direction) Visit(Direction);
    return;
  }
  for (int Degree = First; Degree <= Last; ++Degree) {
    Visit(Direction);
    if (Direction == 0) Visit(DirectionCountValue);
    if (++Direction == DirectionCountValue) Direction = 0;
  }
}

}  // namespace talvenor
