#pragma once
// The texts a trial reports: the profile listing, the result row and the
// query trace line. Reals in the "0.00" pattern, fields split by tabs.

#include <string>

#include "trial/trial_state.h"

namespace talvenor {

/// "<direction>\t<safe distance>", as the profile listing shows it.
std::string ProfileListingLine(int Direction, double SafeDistance);

/// SafeDist[0..360], each followed by a tab: the line a trial adds to the results.
std::string ResultRow(const TTrialState& State);

/// QueryX, QueryY, Angle and two fields that always read 0.00, tab-separated.
std::string QueryTraceLine(const TTrialState& State);

}  // namespace talvenor
