#pragma once
// Which circles outside the answer can end an arc of one another: all have
// one radius r, so a boundary point on circle i lies at distance r from its
// centre and at least r from every other centre outside the answer, in the
// closed Voronoi cell of i's centre; where the boundary passes from circle i
// to circle j it lies on the Voronoi edge of the two, or on a Voronoi vertex
// at distance r from every centre of its Delaunay face. So the neighbours
// of i in the Delaunay triangulation of those centres, with every pair of a
// cocircular face whose circle has radius r, are the only circles outside
// the answer a walk along i meets at a vertex. region_exactness.md
// ("Delaunay neighbours") has the argument. The triangulation is exact
// (CGAL's filtered predicates, in centre_triangulation.cpp).

#include <span>
#include <utility>
#include <vector>

#include "geometry/circle_kernel.h"

namespace talvenor {

/// How the neighbours among the circles outside the answer are found: by
/// the grid around each circle, or from the Delaunay graph. Both give the
/// region to the last bit (region_exactness.md says why); Cheaper starts
/// with the grid and builds the graph once the grid's work would pay for it.
enum class TNeighbourSearch { Cheaper, Grid, Delaunay };

class TOutsideNeighbours {
 public:
  /// Circles of one radius, in any order; centres may repeat.
  explicit TOutsideNeighbours(std::span<const TCircle> Circles);

  /// The circles (indices into those given) whose centres are neighbours of
  /// circle K's: each once, never K nor a circle of K's own centre.
  std::span<const int> Of(int K) const {
    return {List.data() + Bounds[K].first, List.data() + Bounds[K].second};
  }
  /// The first circle given with K's centre (K itself when no earlier one has it).
  int FirstWithCentre(int K) const { return First[K]; }

 private:
  // The neighbours of circle K at List[Bounds[K].first .. Bounds[K].second):
  // the circles of one centre share one list.
  std::vector<std::pair<int, int>> Bounds;
  std::vector<int> List;
  std::vector<int> First;
};

}  // namespace talvenor
