/*
 * Hands a trial's objects, uncopied, to the geometry overload of Clearance, which computes the
 * result.
 */
#include "region/clearance.h"

#include <span>

#include "geometry/clearance.h"
#include "trial/travel_samples.h"

namespace talvenor {

double Clearance(const TTrialState& State, double X, double Y) {
  // Entries past UsedObjects() stay out, since they could lower the minimum.
  const std::span<const TDataPoint> Objects(State.Objects.data(), static_cast<std::size_t>(State.UsedObjects()));
  return Clearance(Objects, State.Radius, MaxTravel, X, Y);
}

}  // namespace talvenor
