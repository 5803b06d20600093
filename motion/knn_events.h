#pragma once
// Where the k-nearest-neighbour answer changes along a path: at each point
// where an object outside the answer becomes as near as the farthest one
// inside, it enters and that one leaves. Found leg by leg from the linear
// difference of squared distances (the bisector crossing), never by stepping.

#include <vector>

#include "motion/answer_events.h"
#include "motion/path.h"

namespace talvenor {

/// Every swap along the path as two events at one travel, the entering
/// object's and the leaving one's, ordered by travel, then object, as a
/// stream. The answer at the first vertex ranks the objects by extended
/// distance, ties to the lower index; an answer of every object never
/// changes. State must outlive the stream.
TAnswerEventStream NearestAnswerEventStream(const TTrialState& State, const TPathSource& Path);

/// The same events collected.
std::vector<TAnswerEvent> NearestAnswerEvents(const TTrialState& State, const TPathSource& Path);

/// The flags (1 in the answer) at the path's first vertex that the events start from.
std::vector<char> NearestAnswerAt(const TTrialState& State, double X, double Y);

}  // namespace talvenor
