#pragma once
// Where the exact safe region holds its stated bounds. Its constructed values
// (crossing points, arcs, the area) hold them only for circles of moderate
// radius where they meet the reach disc: a circle of radius 3e4 that crosses
// the disc puts the area 1e-10 off, one of 1e10 some 15 units; and a disc of
// radius 1e-12 around the query point is lost altogether. A circle that large
// needs its centre thousands of units from the query point, which only a
// points file or a query point given by hand can place; one that small, a
// radius typed so. Measured and argued in docs/preconditions.md.

#include "region/safe_region.h"
#include "trial/study_file.h"

namespace talvenor {

/// The radii of circles that may meet the reach disc: 0 (no circles), or
/// from MinCrossingRadius to MaxCrossingRadius.
inline constexpr double MinCrossingRadius = 1e-10;
inline constexpr double MaxCrossingRadius = 1e4;

/// Throws EOutOfRange, naming the object and the bounds, when an object's
/// circle of a radius outside them meets the disc of MaxTravel around the
/// query point; nothing for a kNN trial (its cell has no circles).
void CheckRegionRange(const TTrialState& State);

/// The trial's safe region for whoever shows its figures (the region files,
/// the SVG, Python, the window, the Explorer): CheckRegionRange, then
/// ComputeSafeRegion.
TSafeRegion ComputeBoundedSafeRegion(const TTrialState& State);

}  // namespace talvenor
