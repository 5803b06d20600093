// The safe region of a trial: the circles that can bound it
// (region_circles), the walk along its boundary (boundary_trace), its outer
// loop and holes (region_loops) and its figures (region_figures). Every
// decision is the circle kernel's, exact; region_exactness.md says what is
// exact and what is bounded.

#include "region/safe_region.h"

#include <algorithm>
#include <cmath>

#include "region/boundary_trace.h"
#include "region/clearance.h"
#include "region/region_circles.h"
#include "region/region_figures.h"
#include "region/region_loops.h"
#include "trial/bearings.h"
#include "trial/extended_math.h"

namespace talvenor {
TSafeRegion ComputeSafeRegion(const TTrialState& State, TNeighbourSearch Search) {
  TSafeRegion Region;
  const TRegionCircles Circles(State, Search);
  if (!Circles.Empty()) Region = RegionFigures(Circles, FindRegionLoops(Circles, TBoundaryTracer(Circles)));
  Region.Clearance = Clearance(State, State.QueryX, State.QueryY);
  return Region;
}

std::vector<std::vector<TDataPoint>> RegionPolylines(const TSafeRegion& Region, double MaxStep) {
  std::vector<std::vector<TDataPoint>> Lines;
  for (const TRegionLoop& Loop : Region.Loops) {
    const TDataPoint* Previous = nullptr;
    for (const TRegionArc& Arc : Loop.Arcs) {
      if (!Previous || std::hypot(Previous->X - Arc.Start.X, Previous->Y - Arc.Start.Y) > 1e-9) Lines.push_back({Arc.Start});
      const int Steps = std::max(2, static_cast<int>(std::ceil(std::fabs(Arc.Sweep) * Arc.Radius / MaxStep)));
      for (int K = 1; K < Steps; ++K) {
        const long double Angle = Arc.StartAngle + static_cast<long double>(Arc.Sweep) * K / Steps;
        Lines.back().push_back({static_cast<double>(Arc.Centre.X + Arc.Radius * ProcessorCos(Angle)),
                                static_cast<double>(Arc.Centre.Y + Arc.Radius * ProcessorSin(Angle))});
      }
      Lines.back().push_back(Arc.End);
      Previous = &Arc.End;
    }
  }
  return Lines;
}

}  // namespace talvenor
