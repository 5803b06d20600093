#pragma once
// The exact decisions the kNN cell is built on: on which side of a line lies
// the point where two other lines meet, and how its vertices and edges lie to
// the reach circle it is clipped to. Lines are bisectors of two objects
// (the positions at least as near the first as the second) or the sides of a
// box. Each decision is the sign of a polynomial in the objects' coordinates:
// evaluated in extended precision with an error bound computed beside it, and
// exactly with GMP rationals when the value lies within the bound.
// Argued in knn_predicates.md.

#include "trial/trial_state.h"

namespace talvenor {

/// The half-plane A x + B y <= C, with A, B, C in extended precision and a
/// bound on how far each lies from its exact value.
struct TCellLine {
  long double A = 0, B = 0, C = 0;
  long double ErrorA = 0, ErrorB = 0, ErrorC = 0;
  /// For a bisector, the object whose side it keeps (Near) and the one it
  /// keeps out (Far); -1 for a side of the box.
  int Near = -1, Far = -1;
  TDataPoint NearPoint, FarPoint;  ///< the bisector's objects, for the exact fallback
  TDataPoint Origin;               ///< the point the bisector's coordinates are measured from
  double BoxA = 0, BoxB = 0, BoxC = 0;  ///< a box side's exact coefficients
};

/// The positions at least as near to Near as to Far, in coordinates p
/// measured from Origin: 2 (f - n).p <= |f - o|^2 - |n - o|^2.
TCellLine BisectorLine(int Near, const TDataPoint& NearPoint, int Far, const TDataPoint& FarPoint, const TDataPoint& Origin = {});

/// The half-plane A x + B y <= C of doubles, held exactly.
TCellLine BoxLine(double A, double B, double C);

/// The side of Third at the point where First and Second meet (they must not
/// be parallel): -1 inside its half-plane, 0 on its line, +1 outside. Exact.
int SideOfMeeting(const TCellLine& First, const TCellLine& Second, const TCellLine& Third);

/// The reach circle the cell is clipped to: centre and radius, held exactly.
struct TReachCircle {
  double X = 0, Y = 0, R = 0;
};

/// The side of the circle at the point where First and Second meet (they
/// must not be parallel): -1 inside, 0 on it, +1 outside. Exact.
int MeetingCircleSide(const TCellLine& First, const TCellLine& Second, const TReachCircle& Circle);

/// How Line's line lies to the circle: -1 through its open disc, 0 tangent,
/// +1 apart. Exact.
int LineCircleSide(const TCellLine& Line, const TReachCircle& Circle);

/// Where the point at which Line meets Other lies along Line, seen from the
/// foot of the perpendicular from the circle's centre: the sign of
/// (B, -A).(p - centre), 0 at the foot. Two points of Line with opposite
/// signs hold the foot strictly between them. Exact.
int MeetingAlongLine(const TCellLine& Line, const TCellLine& Other, const TReachCircle& Circle);

/// How many decisions fell back to exact arithmetic, for the tests.
long ExactFallbacks();

}  // namespace talvenor
