#pragma once
// The geometric boundary of the k-nearest-neighbour answer along each ray:
// the first point of the ideal ray from the query point at which an object
// outside the start answer becomes as near as one inside it, where the ray
// crosses their bisector. The sweep samples it from below.

#include "trial/exact_boundary.h"

namespace talvenor {

/// For the ray at Direction degrees (the ideal bearing): the least travel t at
/// which |p - o| = |p - s| for an inside object s and an outside object o
/// approaching, from the linear equation |q - o|^2 - |q - s|^2 + 2 t u.(s - o) = 0
/// in extended precision; capped at MaxTravel. Object is the entering o (the
/// lower index on a tie), Event Swap, or Capped. Needs the start signature.
/// Constructed: the difference of squared distances is off by a few u
/// (|q - o|^2 + |q - s|^2), u = 2^-64, which objects far from the query point
/// make large (docs/preconditions.md).
TBoundary NearestBoundary(const TTrialState& State, int Direction);

/// NearestBoundary for directions 0 to 360.
TPerDirection<TBoundary> NearestBoundaries(const TTrialState& State);

}  // namespace talvenor
