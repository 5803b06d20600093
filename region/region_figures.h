#pragma once
// The region's figures from its loops: the arcs with their constructed end
// points and angles, the area with its error bound, the perimeter, the
// guards, and the polylines that draw it.

#include <vector>

#include "region/region_circles.h"
#include "region/region_loops.h"
#include "region/safe_region.h"

namespace talvenor {

/// The loops' arcs, area, perimeter, holes and guards (not the clearance).
TSafeRegion RegionFigures(const TRegionCircles& Circles, const TRegionLoops& Loops);

}  // namespace talvenor
