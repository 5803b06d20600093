#pragma once
// Discs of one radius that carry no point of their union's boundary: in a
// crowd most discs lie deep inside it, and the region of a point outside
// every disc, which meets the union only along that boundary, is the same
// without them. Leaving them out makes the walk's cost follow the crowd's
// boundary instead of its size (region_exactness.md, "Covered discs", has
// the argument).

#include <span>
#include <vector>

#include "geometry/circle_kernel.h"

namespace talvenor {

struct TCoveredDiscs {
  std::vector<char> Marks;      ///< 1 for each disc left out, in the order given
  bool SharedCentres = false;   ///< whether a disc was left out for one of the same centre
};

/// For discs of one radius r (open discs, in the order given): marks each
/// disc whose centre's closed Voronoi cell lies inside its open disc, so
/// that every point of its circle is nearer than r to another centre,
/// decided exactly. Of discs with one centre only the first is kept. Only
/// when a share of the discs have many others within a few radii; sparse
/// discs cost a sort of their cells.
TCoveredDiscs CoveredDiscs(std::span<const TCircle> Discs);

}  // namespace talvenor
