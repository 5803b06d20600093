#pragma once
// The sampled star as a safe zone: the polygon of the 361 tips that the fast
// sweep finds around a position (each tip the last probe of its ray whose
// answer equals the answer there), in the order of the directions.

#include <array>
#include <memory>

#include "motion/path.h"
#include "trial/trial_state.h"

namespace talvenor {

class TStarZone {
 public:
  /// The zone of the sweep's safe distances around Centre, the tips at the
  /// sweep's probe positions.
  TStarZone(double CentreX, double CentreY, const std::array<double, SafeDistEntries>& SafeDist);

  /// Whether the point lies inside the polygon (strictly, or is the centre).
  /// Inside its sector between the rays of directions d and d + 1, the polygon
  /// is the triangle of the centre and the two tips.
  bool Contains(long double X, long double Y) const;

  /// The first travel at or after From at which the path leaves the polygon;
  /// negative when it stays inside to its end.
  long double ExitTravel(const TPath& Path, long double From) const;

  double CentreX = 0, CentreY = 0;
  std::array<TDataPoint, DirectionCountValue + 1> Tips{};  ///< tip of direction d, 0 to 360
};

/// Runs the fast sweep from any position of one trial: a working copy of the
/// trial with the query point moved there and the start signature recomputed.
class TStarSweeper {
 public:
  explicit TStarSweeper(const TTrialState& State);
  TStarZone ZoneAt(double X, double Y);

 private:
  std::unique_ptr<TTrialState> Work;
};

}  // namespace talvenor
