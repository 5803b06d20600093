#include "region/clearance.h"

#include <cmath>

#include "trial/travel_samples.h"

namespace talvenor {

double Clearance(const TTrialState& State, double X, double Y) {
  long double Nearest = MaxTravel;
  if (!(State.Radius > 0)) return MaxTravel;  // no object can ever be in the answer
  const long double R = State.Radius;
  for (int I = 0; I < State.UsedObjects(); ++I) {
    const long double Dx = static_cast<long double>(X) - State.Objects[I].X;
    const long double Dy = static_cast<long double>(Y) - State.Objects[I].Y;
    Nearest = std::fmin(Nearest, std::fabs(std::sqrt(Dx * Dx + Dy * Dy) - R));
  }
  return static_cast<double>(Nearest);
}

}  // namespace talvenor
