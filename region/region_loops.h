#pragma once
// The loops that bound the query point's component: its outer loop and its
// holes, found from the circles near the query point and near each hole.

#include <vector>

#include "region/boundary_trace.h"
#include "region/region_circles.h"

namespace talvenor {

struct TRegionLoops {
  std::vector<TTracedLoop> Loops;  ///< the outer loop first, then the holes; empty for an empty region
  int Holes = 0;
};

TRegionLoops FindRegionLoops(const TRegionCircles& Circles, const TBoundaryTracer& Tracer);

}  // namespace talvenor
