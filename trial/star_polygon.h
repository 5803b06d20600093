#pragma once
// The sampled star: the polygon whose corner in direction d lies at d's
// sampled safe distance along d's bearing from the query point. The star
// zone of a moving client and the star area of a trial's figures are this
// one polygon, so its corners are written once, here.

#include <array>

#include "trial/trial_state.h"

namespace talvenor {

/// Corner Direction of the star relative to its centre: the safe distance
/// times the direction's bearing, in extended as the bearings are.
struct TStarOffset {
  long double X = 0;
  long double Y = 0;
};
TStarOffset StarCornerOffset(const std::array<double, SafeDistEntries>& SafeDist, int Direction);

/// The area of the star polygon through the corners of directions 0 to 359
/// (direction 360 repeats direction 0 a hair short of a full turn, so the
/// polygon closes from 359 back to 0): the region as the rows describe it.
/// Needs a finished sweep.
double StarArea(const TTrialState& State);

}  // namespace talvenor
