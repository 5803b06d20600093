#pragma once
// A trial cut down to the objects near one position: the clients' zones are
// decided by the few objects that can reach them, so each contact works on a
// small copy of the trial that holds only those, in their original order.

#include <span>

#include "trial/trial_state.h"

namespace talvenor {

/// Makes Work the trial of From's radius and query kind holding only the
/// objects Near (ascending indices of From), with the query point at (X, Y);
/// its signatures are left to the caller.
void TakeNearObjects(const TTrialState& From, std::span<const int> Near, double X, double Y, TTrialState& Work);

}  // namespace talvenor
