#pragma once
// Where the answer changes along a path: the travels at which the path
// crosses an object's radius circle, from the segment-circle quadratic of
// every leg in extended precision, never from stepping along it.

#include <vector>

#include "motion/object_grid.h"
#include "motion/path.h"

namespace talvenor {

/// An object entering the answer (its distance falls below the radius) or leaving it.
struct TAnswerEvent {
  long double Travel = 0;
  int Object = 0;
  bool Enters = false;
};

/// Whether the object is in the answer at a stored position, decided in
/// extended precision: the one decision every leg that meets there shares.
bool InAnswerAt(const TTrialState& State, int Object, double X, double Y);

/// Every crossing along the path, ordered by travel, then object. An object's
/// events alternate between entering and leaving, starting from its flag at
/// the first vertex; a path that only touches a circle does not cross it.
std::vector<TAnswerEvent> AnswerEvents(const TObjectGrid& Grid, const TPath& Path);

}  // namespace talvenor
