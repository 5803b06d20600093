#pragma once
// The star client's zones: the trial's fast sweep run again from each contact
// position. Only the objects whose circles pass near the contact are swept,
// in a band widened until every ray's change lies nearer than any object left
// out can change (the argument is in star_sweeper_exactness.md beside this file).

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "geometry/object_grid.h"
#include "motion/star_zone.h"
#include "trial/sweep.h"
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
  // Sweeps the objects whose circles pass within Room (and Slack) of the
  // position; all of them when Room is not positive.
  void SweepObjectsNear(double X, double Y, long double Room, long double Slack);

  const TTrialState& State;
  std::optional<TObjectGrid> OwnGrid;
  const TObjectGrid& Grid;
  // The reference sweep's probes, sample by sample, against the objects whose
  // circles pass within Room of the position; false when a ray keeps the
  // answer past Room. Leaves the zone's safe distances in BandSafeDist.
  bool ProbeBand(double X, double Y, long double Room, long double Slack);
  // Calls Visit(I, Key) for each object I whose circle passes within Room
  // (and twice Slack) of the position, Key its |distance - radius|.
  template <typename TVisit>
  void ForEachInBand(double X, double Y, long double Room, long double Slack, TVisit&& Visit) const;

  struct TBandObject {
    double Key = 0;  // |distance - radius| from the position, rounded once
    TDataPoint Point;
    bool StartsIn = false;
  };

  std::unique_ptr<TTrialState> Work;
  TSweepWorkspace Buffers;
  std::vector<TBandObject> Band;  // ordered by key
  std::array<double, SafeDistEntries> BandSafeDist{};
  std::vector<int> Near;
  long double LastLongest = 0;  // the longest ray of the last zone: the next box starts from it
};

}  // namespace talvenor
