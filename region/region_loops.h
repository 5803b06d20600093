#pragma once
// The loops that bound the query point's component: its outer loop and its
// holes, found from the circles near the query point and near each hole.

#include <vector>

#include "region/boundary_trace.h"
#include "region/region_circles.h"

namespace talvenor {

struct TRegionLoops {
  /// A loop: a walked one (Traced[Walked]), or the whole circle of a lone
  /// disc, which needs no walk (Walked -1, its circle WholeCircle).
  struct TLoop {
    int Walked = -1;
    int WholeCircle = -1;
  };
  std::vector<TLoop> Loops;  ///< the outer loop first, then the holes; empty for an empty region
  std::vector<TTracedLoop> Traced;
  int Holes = 0;
  /// Whether no other object lies on the circle of a lone disc's loop (its
  /// cluster would hold it).
  bool LoneDiscsUnshared = false;
};

TRegionLoops FindRegionLoops(const TRegionCircles& Circles, const TBoundaryTracer& Tracer);

}  // namespace talvenor
