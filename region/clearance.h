#pragma once
// The clearance of a position: the radius of the largest disc around it in
// which the answer cannot change, the classic circular safe zone.

#include "trial/trial_state.h"

namespace talvenor {

/// min(MaxTravel, min over the trial's objects of | |p - o| - Radius |), the
/// distances in extended precision, rounded to a double once at the end. At a
/// radius of 0 no position lies strictly inside any circle, so the answer never
/// changes and only the reach bounds the disc: MaxTravel.
double Clearance(const TTrialState& State, double X, double Y);

}  // namespace talvenor
