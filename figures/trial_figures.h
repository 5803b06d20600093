#pragma once
// The figures the window lays over its map for the last completed trial: the
// exact safe region (the order-K cell for a kNN trial) and the track of a
// moving client. They describe the map,
// so they belong to the trial that drew it, are computed when first asked for,
// and go with the map (Clear, a failed trial that leaves it half drawn).
// Computing them is a job apart from this state, so that it can run on any
// thread while the state stays with its owner.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "motion/track.h"
#include "region/knn_cell.h"
#include "region/safe_region.h"
#include "trial/random_source.h"
#include "trial/trial_state.h"

namespace talvenor {

/// What is to be computed for a trial: its region, its track, or both.
struct TFigureJob {
  std::shared_ptr<const TTrialState> Trial;
  TRandomSource RandomAfterTrial;  ///< as the trial left it: the track's path goes on from here
  bool Region = false;
  bool Track = false;
  std::uint64_t Generation = 0;    ///< the trial's turn, to tell a late result from a current one

  bool Empty() const { return !Region && !Track; }
};

struct TComputedFigures {
  std::optional<TSafeRegion> Region;  ///< of a range query's trial
  std::optional<TNearestCell> Cell;   ///< of a kNN trial, in place of the region
  std::shared_ptr<const TTrack> Track;
  /// Why the region was refused: the trial lies beyond the bounds the region's
  /// figures keep (region_range.h); empty otherwise.
  std::string Refusal;
};

/// Runs the job: no shared state, safe on any thread.
TComputedFigures ComputeFigures(const TFigureJob& Job);

class TTrialFigures {
 public:
  /// Trials completed: the figures now belong to Trial, with the random source
  /// as it left it; none is computed yet.
  void TrialsRan(std::shared_ptr<const TTrialState> Trial, const TRandomSource& RandomAfterTrial);
  /// The map no longer shows the trial: no figures until trials run again.
  void Forget();

  /// What is missing of what is wanted; empty when there is nothing to compute.
  TFigureJob Missing(bool WantRegion, bool WantTrack) const;
  /// Keeps the job's results when they are still of the current trial.
  void Accept(const TFigureJob& Job, TComputedFigures Figures);

  const TSafeRegion* Region() const { return Region_ ? &*Region_ : nullptr; }
  const TNearestCell* Cell() const { return Cell_ ? &*Cell_ : nullptr; }
  /// The area of whichever of the two the trial has, once computed.
  std::optional<double> RegionArea() const;
  std::shared_ptr<const TTrack> Track() const { return Track_; }
  /// Why the trial has no region (see TComputedFigures); empty when it may.
  const std::string& Refusal() const { return Refusal_; }
  const TTrialState* Trial() const { return Trial_.get(); }

 private:
  std::shared_ptr<const TTrialState> Trial_;
  TRandomSource RandomAfterTrial;
  std::uint64_t Generation = 0;
  std::optional<TSafeRegion> Region_;
  std::optional<TNearestCell> Cell_;
  std::shared_ptr<const TTrack> Track_;
  std::string Refusal_;
};

}  // namespace talvenor
