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

/// A point on a circle, given by its direction from the circle's centre:
/// a crossing with another circle, the point towards a given position, or a
/// meeting point with a horizontal line. Every order and side below is exact.
struct TCirclePoint {
  enum class TKind { Crossing, Toward, Level };
  TKind Kind = TKind::Crossing;
  TCrossing Crossing;   ///< Crossing: the point, on Crossing.A
  TCircle Circle;       ///< Toward and Level: the circle the point lies on
  double X = 0, Y = 0;  ///< Toward: a position off the centre; Level: Y the line's height, X +1 (right meeting) or -1 (left)
};

TCirclePoint CrossingPoint(const TCircle& On, const TCircle& Other, bool Left);
/// The point of On in the direction of (X, Y) from its centre, which it must not be.
TCirclePoint TowardPoint(const TCircle& On, double X, double Y);
/// Where the line y = Y meets On, on its right (Right) or left half; the line
/// must meet the closed disc (LevelMeets >= 0).
TCirclePoint LevelPoint(const TCircle& On, double Y, bool Right);

/// The sign of R^2 - (Y - cy)^2: whether the line y = Y crosses the circle (> 0), touches it (0) or misses it.
int LevelMeets(const TCircle& C, double Y);

/// CrossingOrder for any two points on one circle (the same centre).
int PointOrder(const TCirclePoint& P, const TCirclePoint& Q);

/// The half of its circle a point lies in: 0 for angles in [0, pi), 1 for [pi, 2 pi).
int PointHalf(const TCirclePoint& P);

/// A point's direction evaluated once in extended with error bounds.
struct TPointKey {
  TCirclePoint Point;
  long double X = 0, ErrorX = 0, Y = 0, ErrorY = 0;
  /// A number in [0, 4) rising with the angle (the "diamond angle" of the
  /// direction) and a bound on its distance from the exact point's; a bound
  /// of 4 or more when it decides nothing.
  long double Turn = 0, ErrorTurn = 4;
};
TPointKey PointKey(const TCirclePoint& P);
/// PointKey(CrossingPoint(On, Other, Left)) for two crossing circles of one
/// radius, from fewer operations (the same point; bounds of the same meaning,
/// from their own argument).
TPointKey EqualRadiiCrossingKey(const TCircle& On, const TCircle& Other, bool Left);
/// A key for P whose bounds decide nothing, so that every order asked of it
/// is exact: for points that are kept but seldom or never compared (the
/// ends of a whole circle), where evaluating the direction would be wasted.
TPointKey UndecidedKey(const TCirclePoint& P);
/// PointOrder(P.Point, Q.Point), from the keys when their bounds allow.
int PointKeyOrder(const TPointKey& P, const TPointKey& Q);

/// The sign of x(P) - x(Q) for two Level points at the same height.
int LevelOrder(const TCirclePoint& P, const TCirclePoint& Q);

/// Compares the gaps of (X, Y) to two circles, the gap of circle C being
/// |p - c| - r when Outside (the point lies on or outside it) and r - |p - c|
/// otherwise: the sign of gap(A) - gap(B).
int GapOrder(const TCircle& A, bool OutsideA, const TCircle& B, bool OutsideB, double X, double Y);

/// The sign of the orientation of (A, B, C): > 0 when C lies left of the line from A to B.
int Orientation(double Ax, double Ay, double Bx, double By, double Cx, double Cy);

/// How often the exact evaluation has run in this thread (for the tests and
/// the benchmark: the filter should decide nearly everything).
long ExactEvaluations();

}  // namespace talvenor
