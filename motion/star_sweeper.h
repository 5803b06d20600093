#pragma once
// The star client's zones: the trial's fast sweep run again from each contact
// position. Only the objects near the contact are swept, in a box widened
// until every ray's change lies nearer than any object left out can reach
// (the argument is in star_sweeper_exactness.md beside this file).

#include <memory>
#include <optional>

#include "geometry/object_grid.h"
#include "motion/star_zone.h"
#include "trial/trial_state.h"

namespace talvenor {

class TStarSweeper {
 public:
  /// Sweeps State's objects through their own grid.
  explicit TStarSweeper(const TTrialState& State);
  /// Sweeps State's objects through Grid, which holds them; both must outlive this.
  TStarSweeper(const TTrialState& State, const TObjectGrid& Grid);

  /// The zone of the sweep from (X, Y): exactly the whole trial's fast sweep
  /// with the query point moved there and its start signature recomputed.
  TStarZone ZoneAt(double X, double Y);

 private:
  void SweepObjectsNear(double X, double Y, long double HalfSide);

  const TTrialState& State;
  std::optional<TObjectGrid> OwnGrid;
  const TObjectGrid& Grid;
  std::unique_ptr<TTrialState> Work;
  long double LastLongest = 0;  // the longest ray of the last zone: the next box starts from it
};

}  // namespace talvenor
