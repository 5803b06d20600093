#pragma once
// The safe region computed again by CGAL's exact boolean operations on discs,
// sharing no code with region/: the judge of ComputeSafeRegion.

#include <vector>

#include "trial/trial_state.h"

namespace talvenor {

struct TJudgedRegion {
  bool QueryInside = false;  ///< the query point lies in (or on the edge of) a face of the region
  long double Area = 0;      ///< the component's area, within AreaBound of the exact one
  long double AreaBound = 0; ///< a bound on the rounding of Area (the topology is exact)
  int Holes = 0;             ///< bounded parts of the component's complement
  int Arcs = 0;              ///< x-monotone arcs on the component's boundary
  std::vector<int> Guards;   ///< ascending: objects whose circle carries a boundary arc
};

/// The component of the query point of the clipping disc (radius 150 around
/// it) intersected with the open discs of the objects in the start signature,
/// less the open discs of the others.
TJudgedRegion JudgeSafeRegion(const TTrialState& State);

}  // namespace talvenor
