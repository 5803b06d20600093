#pragma once
// Where the answer changes along a path: the travels at which the path
// crosses an object's radius circle, from the segment-circle quadratic of
// every leg in extended precision, never from stepping along it.

#include <vector>

#include "geometry/object_grid.h"
#include "motion/path.h"
#include "trial/trial_state.h"
#include "trial/travel_samples.h"

namespace talvenor {

/// An object entering the answer (its distance falls below the radius) or leaving it.
struct TAnswerEvent {
  long double Travel = 0;
  int Object = 0;
  bool Enters = false;
};

/// The grid of a trial's objects, its clearances bounded by the reach.
inline TObjectGrid TrialObjectGrid(const TTrialState& State) {
  return TObjectGrid(std::span(State.Objects.data(), static_cast<std::size_t>(State.UsedObjects())), State.Radius, MaxTravel);
}

/// Whether the object is in the answer at a stored position, decided as the
/// trial decides it: the one decision every leg that meets there shares.
bool InAnswerAt(const TTrialState& State, int Object, double X, double Y);

/// Every crossing along the path, ordered by travel, then object. An object's
/// events alternate between entering and leaving, starting from its flag at
/// the first vertex; a path that only touches a circle does not cross it.
std::vector<TAnswerEvent> AnswerEvents(const TObjectGrid& Grid, const TPath& Path);

}  // namespace talvenor
