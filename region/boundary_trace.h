#pragma once
// Walking the region's boundary: from a point on it, along the circle that
// carries it with the region on the left (counter-clockwise on a circle the
// region lies inside, clockwise on one it lies outside), to the next point
// where a circle crossing it closes the way, and on along the circle that
// leaves that point on the boundary, until the walk is back where it began.

#include <utility>
#include <vector>

#include "geometry/circle_kernel.h"
#include "region/region_circles.h"

namespace talvenor {

/// One arc of a loop, from From to To in the direction of travel.
struct TTracedArc {
  int Circle = 0;
  TPointKey From, To;
  bool Whole = false;  ///< the whole circle
};

struct TTracedLoop {
  std::vector<TTracedArc> Arcs;
  bool Closed = true;  ///< false when the walk met a point it could not leave (never, for exact decisions)
};

/// A boundary point on one of the circles through it.
using TPointOn = std::pair<int, TCirclePoint>;

class TBoundaryTracer {
 public:
  explicit TBoundaryTracer(const TRegionCircles& Circles) : Circles(Circles) {}

  /// The loop through At, a point of circle C on the boundary from which C's
  /// arc in its direction of travel runs along the boundary.
  TTracedLoop Trace(int C, const TCirclePoint& At) const;

  /// Of the circles through one boundary point, the index in Through of one
  /// whose arc leaving the point runs along the boundary; -1 when none does.
  int Leaving(const std::vector<TPointOn>& Through) const;

  /// Whether circle C's arc leaving its point At in its direction of travel
  /// lies on the region's side of circle M, which passes through At.
  bool LeavesOnSide(int C, const TCirclePoint& At, int M) const;

  /// Whether the point lies on the closed arc.
  bool OnArc(const TTracedArc& Arc, const TPointKey& Point) const;

 private:
  // The point where neighbour B, crossing C, closes the way along C.
  TCirclePoint Closing(int C, int B) const;
  const TRegionCircles& Circles;
};

}  // namespace talvenor
