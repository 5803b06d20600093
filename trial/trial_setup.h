#pragma once
// Reading and bounding the inputs and placing objects and query point.

#include <string>

#include "trial/random_source.h"
#include "trial/trial_state.h"

namespace talvenor {

class TObjectPlacer;

/// Reads the radius text into State.Radius. A value that is not >= 0 becomes 0
/// and the text is rewritten to "0". EConvertError for a text that is not a
/// number, EOverflow for one beyond the double range.
void ReadRadius(TTrialState& State, std::string& RadiusText);

/// Reads the object-count text into State.ObjectCount, bounded above at
/// MaxObjects (the text is then rewritten to "5000"). EConvertError otherwise.
void ReadObjectCount(TTrialState& State, std::string& ObjectCountText);

/// Places the objects, uniformly or by Placer when there is one, then the
/// query point (where the placer fixes it, or drawn), drawing from Random.
/// Entries beyond the objects are zero.
void PlaceObjectsAndQuery(TTrialState& State, TRandomSource& Random, const TObjectPlacer* Placer = nullptr);

/// Stores an extended value into a double, raising EOverflow beyond its range.
double StoreDouble(long double Value);

}  // namespace talvenor
