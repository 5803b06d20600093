#pragma once
// The geometric boundary of the safe region along each ray: where the ideal
// ray from the query point first crosses an object's radius circle. The sweep
// only samples in steps of 0.1; this is the value it approximates from below.

#include "trial/trial_state.h"

namespace talvenor {

enum class TBoundaryEvent { Enter, Leave, Capped, Swap };  ///< Swap: a kNN answer's bisector

struct TBoundary {
  double Distance = 0;  ///< the travel of the first crossing, at most MaxTravel
  int Object = -1;      ///< the object whose circle is crossed; -1 when capped
  TBoundaryEvent Event = TBoundaryEvent::Capped;
};

/// "enter", "leave", "capped" or "swap".
const char* BoundaryEventName(TBoundaryEvent Event);

/// For the ray at Direction degrees: the smallest travel at which an object in
/// the start answer leaves its circle (distance reaches the radius) or one
/// outside enters it (distance falls below the radius), from the ray-circle
/// quadratic in extended precision; a ray that only touches a circle does not
/// enter it. Capped at MaxTravel when nothing is crossed sooner. Ties go to the
/// lower object index. Needs the start signature. The travel is constructed,
/// not exact: within 8u (|W| + R) of the crossing on the computed bearing, u =
/// 2^-64 and W the object's offset from the query point (a difference of two
/// numbers of that size), so far objects with huge radii keep an absolute
/// error of about 4e-19 (|W| + R).
TBoundary ExactBoundary(const TTrialState& State, int Direction);

/// ExactBoundary for directions 0 to 360; for a kNN query, NearestBoundaries.
TPerDirection<TBoundary> ExactBoundaries(const TTrialState& State);

}  // namespace talvenor
