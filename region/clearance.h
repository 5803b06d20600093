#pragma once
// How far the query point can move in every direction before any object's
// circle is reached: the radius of the largest disc around a point that no
// object's radius circle crosses.

#include "trial/trial_state.h"

namespace talvenor {

/// min(MaxTravel, min over the objects of | |(X, Y) - object| - Radius |), in
/// extended precision, stored as a double.
double Clearance(const TTrialState& State, double X, double Y);

}  // namespace talvenor
