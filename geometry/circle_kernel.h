#pragma once
// The circle kernel: every geometric decision about the region's circles is
// made here, and each gives the exact sign for the doubles it is given. See
// circle_kernel_exactness.md for the argument.

namespace talvenor {

/// A circle with a centre and a radius given as doubles.
struct TCircle {
  double X = 0;
  double Y = 0;
  double R = 0;
};

enum class TCircleRelation {
  Disjoint,           ///< the discs lie apart: d > ra + rb
  ExternallyTangent,  ///< d = ra + rb, d > 0
  Crossing,           ///< two crossing points: |ra - rb| < d < ra + rb
  InternallyTangent,  ///< d = |ra - rb| > 0
  Nested,             ///< one disc inside the other: d < |ra - rb|
  Coincident,         ///< the same circle: d = 0, ra = rb
};

/// How two circles lie, decided exactly. Two concentric circles of different
/// radii are Nested.
TCircleRelation Relate(const TCircle& A, const TCircle& B);

/// The sign of |p - c|^2 - r^2: -1 inside the circle, 0 on it, +1 outside.
int PointSide(const TCircle& C, double X, double Y);

/// One crossing point of two circles that cross or touch: the one to the left
/// (Left true) or the right of the line from A's centre to B's centre. Of a
/// tangent pair both are the touching point.
struct TCrossing {
  TCircle A;
  TCircle B;
  bool Left = true;
};

/// The sign of |p - c|^2 - r^2 for the crossing point p: which side of C it lies on.
int CrossingSide(const TCrossing& P, const TCircle& C);

/// Compares the angles, seen from C's centre and measured counter-clockwise
/// in [0, 2 pi) from the positive x direction, of two crossing points that
/// lie on C (P.A and Q.A must be C): -1 when P comes first, 0 when they are
/// the same point, +1 when Q does.
int CrossingOrder(const TCrossing& P, const TCrossing& Q);

/// A crossing's direction from its first circle's centre, evaluated once in
/// extended with error bounds, for many comparisons along one circle.
struct TCrossingKey {
  TCrossing Crossing;
  long double X = 0, ErrorX = 0, Y = 0, ErrorY = 0;
};

TCrossingKey CrossingKey(const TCrossing& P);

/// CrossingOrder(P.Crossing, Q.Crossing), settled from the keys when their
/// bounds allow (nearly always), else exactly.
int KeyOrder(const TCrossingKey& P, const TCrossingKey& Q);

/// How often the exact evaluation has run in this thread (for the tests and
/// the benchmark: the filter should decide nearly everything).
long ExactEvaluations();

}  // namespace talvenor
