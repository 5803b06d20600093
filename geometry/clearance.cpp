#include "geometry/clearance.h"

namespace talvenor {

double Clearance(std::span<const TDataPoint> Objects, double Radius, double Reach, double X, double Y) {
  if (!(Radius > 0)) return Reach;  // no object can ever be in the answer
  long double Nearest = Reach;
  for (const TDataPoint& Object : Objects) {
    const long double Term = ClearanceTerm(X, Y, Object, Radius);
    if (Term < Nearest) Nearest = Term;  // as fmin: no term is ever a NaN
  }
  return static_cast<double>(Nearest);
}

}  // namespace talvenor
