#pragma once
// How the circle through three centres compares with the circles' common
// radius r. The Voronoi vertex of three sites is the centre of that circle,
// so this one comparison says whether a Voronoi vertex lies inside, on or
// outside the circles of its three sites: the covered discs and the
// Delaunay neighbours both ask it.

namespace talvenor {

struct TSite {
  double X = 0, Y = 0;
};

/// -1 when the circle through A, B and C surely has a radius below R, +1
/// when surely above (or the three lie on one line), 0 when the estimate
/// cannot tell; in extended, with a written bound (circumradius.cpp).
int CircumradiusEstimate(TSite A, TSite B, TSite C, double R);

/// The exact sign of (the radius of the circle through A, B, C) - R; +1
/// for three centres on one line.
int CircumradiusSign(TSite A, TSite B, TSite C, double R);

}  // namespace talvenor
