#pragma once
// The cosine and sine of every direction's angle, as the sweeps take them:
// the processor's extended cosine and sine of the double angle. The same in
// every trial, so computed once.

#include "trial/trial_state.h"

namespace talvenor {

struct TBearing {
  long double Cos = 0;
  long double Sin = 0;
};

/// The bearings of directions 0 to 360.
const TPerDirection<TBearing>& DirectionBearings();
/// DirectionAngle of directions 0 to 360.
const TPerDirection<double>& DirectionAngles();

}  // namespace talvenor
