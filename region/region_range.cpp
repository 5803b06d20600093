#include "region/region_range.h"

#include <cmath>

#include "trial/knn_answer.h"
#include "trial/number_text.h"
#include "trial/travel_samples.h"

namespace talvenor {
namespace {

// A circle meets the reach disc when its centre's distance from the query
// point lies within MaxTravel of its radius; the unit to spare covers the
// rounding of that distance, so a circle refused may touch the disc by less.
constexpr long double MeetingSlack = 1;

}  // namespace

void CheckRegionRange(const TTrialState& State) {
  const double R = State.Radius;
  if (IsNearestQuery(State) || !(R > 0) || (R >= MinCrossingRadius && R <= MaxCrossingRadius)) return;
  for (int I = 0; I < State.UsedObjects(); ++I) {
    const long double Dx = static_cast<long double>(State.Objects[I].X) - State.QueryX;
    const long double Dy = static_cast<long double>(State.Objects[I].Y) - State.QueryY;
    if (std::fabs(std::sqrt(Dx * Dx + Dy * Dy) - State.Radius) <= MaxTravel + MeetingSlack)
      throw EOutOfRange("the exact safe region is computed for circles of radius from " + FormatFull(MinCrossingRadius, '.') +
                        " to " + FormatFull(MaxCrossingRadius, '.') + " that reach within " + FormatFull(MaxTravel, '.') +
                        " of the query point; object " + std::to_string(I) + "'s circle of radius " +
                        FormatFull(State.Radius, '.') + " does");
  }
}

TSafeRegion ComputeBoundedSafeRegion(const TTrialState& State) {
  CheckRegionRange(State);
  return ComputeSafeRegion(State);
}

}  // namespace talvenor
