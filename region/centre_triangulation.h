#pragma once
// The exact Delaunay triangulation of circles' centres, all of one radius r,
// and the two things the region reads from it: which discs carry no point of
// their union's boundary (covered_discs.h) and which circles can end an arc
// of one another (outside_neighbours.h). region_exactness.md has both
// arguments.

#include <span>
#include <vector>

#include "geometry/circle_kernel.h"

namespace talvenor {

/// For circles of one radius with distinct centres: 1 for each whose
/// centre's closed Voronoi cell lies inside its open disc, decided exactly.
std::vector<char> CellsInsideDiscs(std::span<const TCircle> Circles);

/// For circles of one radius: the neighbours of each in the triangulation of
/// their centres, with every pair of a cocircular face whose circle has
/// radius r, each once, at List[Start[K] .. Start[K + 1]). False (and
/// nothing) when two circles have one centre.
bool DelaunayNeighbours(std::span<const TCircle> Circles, std::vector<int>& Start, std::vector<int>& List);

}  // namespace talvenor
