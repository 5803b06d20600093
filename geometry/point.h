#pragma once
// A position in the plane, as the trials store it.

namespace talvenor {

/// One position (an object, the query point, a probe) in data units.
struct TDataPoint {
  double X = 0;
  double Y = 0;
};

}  // namespace talvenor
