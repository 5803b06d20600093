#pragma once
// A trial cut down to the objects near one position: the clients' zones are
// decided by the few objects that can reach them, so each contact works on a
// small copy of the trial that holds only those, in their original order.

#include <span>
#include <vector>

#include "geometry/object_grid.h"
#include "trial/trial_state.h"

namespace talvenor {

/// The objects in the grid's cells that meet the box, ascending: a superset of
/// the objects inside it, so every object left out lies outside the box.
std::vector<int> ObjectsInBox(const TObjectGrid& Grid, long double MinX, long double MaxX, long double MinY,
                              long double MaxY);

/// Makes Work the trial of From's radius and query kind holding only the
/// objects Near (ascending indices of From), with the query point at (X, Y);
/// its signatures are left to the caller.
void TakeNearObjects(const TTrialState& From, std::span<const int> Near, double X, double Y, TTrialState& Work);

}  // namespace talvenor
