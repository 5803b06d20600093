#pragma once
// Everything the explorer shows for one query position, computed without a
// window: the sweep's rays, the exact region, the exact ray ends and, when
// asked for, the clients' track. A drag asks for a scene at every position, so
// the computation checks between its stages whether it is still wanted.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "motion/track.h"
#include "region/knn_cell.h"
#include "region/safe_region.h"
#include "trial/exact_boundary.h"
#include "trial/random_source.h"
#include "trial/trial_state.h"

namespace talvenor {

/// What a scene is computed from: a snapshot of the explorer's model.
struct TExplorerInput {
  std::vector<TDataPoint> Objects;
  double Radius = 10;
  /// K of the k-nearest-neighbour query; 0 asks the range query of Radius.
  int NearestCount = 0;
  TDataPoint Query{50, 50};
  /// The random source the track's path is drawn from, as the trial left it.
  TRandomSource TrackRandom;
  // The costly parts, computed only while a layer shows them.
  bool WithExactEnds = false;  ///< a quadratic per object and direction: a few sweeps
  bool WithTrack = false;      ///< hundreds of sweeps
};

/// One of the parts of a scene that are computed only when asked for.
using TScenePart = bool TExplorerInput::*;

struct TExplorerScene {
  std::shared_ptr<const TTrialState> State;  ///< swept from the query point
  TSafeRegion Region;                        ///< the range query's; empty for a kNN query
  std::optional<TNearestCell> Cell;          ///< the kNN query's order-K cell
  double StarArea = 0;
  std::optional<TPerDirection<TBoundary>> Boundaries;
  std::vector<int> Answer;                   ///< ascending: the objects within the radius, or the K nearest
  std::optional<TTrack> Track;
  /// Why the region was left out: the trial lies beyond the bounds the region's
  /// figures keep (region_range.h); empty when it is computed.
  std::string Refusal;
};

/// Answers whether the scene being computed is still wanted; a newer position
/// makes it false, and the computation then stops at its next stage.
using TStillWanted = std::function<bool()>;

/// The trial state of Input, with its start signature: the objects, the
/// radius and the query point, as a trial placed them.
TTrialState ExplorerTrial(const TExplorerInput& Input);

/// The scene of Input, or none when StillWanted turned false on the way.
std::optional<TExplorerScene> ComputeExplorerScene(const TExplorerInput& Input, const TStillWanted& StillWanted = {});

/// The clearance of the scene's query: of its region, or of its cell.
double SceneClearance(const TExplorerScene& Scene);

/// The scene's figures as one line of the region file, with its line feed;
/// throws EOutOfRange for a scene whose region was refused.
std::string ExplorerRegionLine(const TExplorerScene& Scene);

}  // namespace talvenor
