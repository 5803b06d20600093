#pragma once
// The k-nearest-neighbour query's fast sweep: per direction, the first sample
// at which the answer differs from the start answer, the same index as the
// reference's probe-by-probe evaluation gives. SweepFast uses it when the
// trial's query is the kNN query.

#include "trial/trial_state.h"

namespace talvenor {

/// Per direction 0 to 360, the first sample index (from 1) whose answer is not
/// the start answer, or SampleCount when samples 0 to 1500 all keep it.
TPerDirection<int> NearestFirstChanges(const TTrialState& State);

}  // namespace talvenor
