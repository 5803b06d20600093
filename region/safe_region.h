#pragma once
// The exact safe region of a trial: the connected set of positions around the
// query point at which the answer equals the query point's answer, clipped to
// the disc of radius MaxTravel around the query point. It is the intersection
// of the discs of the objects in the answer, less the discs of the objects
// outside it, and its boundary is made of circular arcs: of the objects'
// circles and of the clipping circle.

#include <vector>

#include "region/outside_neighbours.h"
#include "trial/trial_state.h"

namespace talvenor {

/// One arc of the region's boundary, traversed with the region on its left.
struct TRegionArc {
  int Object = -1;       ///< the object whose circle carries the arc; -1 for the clipping circle
  TDataPoint Centre;     ///< the circle's centre
  double Radius = 0;     ///< the circle's radius
  double StartAngle = 0; ///< radians, in [0, 2 pi), of the start as seen from the centre
  double Sweep = 0;      ///< radians: > 0 counter-clockwise (region inside the circle), < 0 clockwise
  TDataPoint Start;      ///< the arc's first point
  TDataPoint End;        ///< the arc's last point (the start again for a whole circle)
};

/// A closed boundary curve: the outer boundary or a hole.
struct TRegionLoop {
  std::vector<TRegionArc> Arcs;  ///< in traversal order
  double SignedArea = 0;         ///< > 0 for the outer boundary, < 0 for a hole
  bool Hole = false;
};

struct TSafeRegion {
  std::vector<TRegionLoop> Loops;  ///< the outer boundary first, then the holes; empty for an empty region
  double Area = 0;                 ///< the outer boundary's area less the holes'
  double AreaError = 0;            ///< a bound on Area's rounding (the loops themselves are exact)
  double Perimeter = 0;            ///< the length of all loops
  int Holes = 0;
  std::vector<int> Guards;         ///< ascending: objects whose circle carries an arc
  double Clearance = 0;            ///< the largest disc around the query point inside the region
};

/// The safe region of a trial with its start signature computed (the objects
/// are classified by StartSignature; without one, by the stored-rounding test
/// at the query point). Search decides only the cost (the tests hold each
/// search to the same region).
TSafeRegion ComputeSafeRegion(const TTrialState& State, TNeighbourSearch Search = TNeighbourSearch::Cheaper);

/// The arcs of Region in data coordinates as polylines, one per loop and run of
/// connected arcs, with points at most MaxStep apart along each arc.
std::vector<std::vector<TDataPoint>> RegionPolylines(const TSafeRegion& Region, double MaxStep);

}  // namespace talvenor
