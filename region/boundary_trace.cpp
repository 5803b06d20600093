// Every step of the walk is a decision of the circle kernel, exact:
//
// - Going counter-clockwise along a circle C, one enters the disc of a circle
//   B that crosses C at the crossing right of the line from C's centre to B's,
//   and leaves it at the left one (clockwise the other way round). So of the
//   two crossings of C with B, one is where C's arc passes to B's wrong side:
//   the walk along C ends at the first such point after where it is.
// - At that point (a vertex: two or more circles through it), the walk goes
//   on along the circle whose arc leaving the point lies on the region's
//   side of every other circle through it. Which side of M a circle's arc
//   leaves on follows from which of the two crossings with M the point is, or
//   for circles that touch, from how they lie. Where the regions on both sides
//   of a touching point are the region's (discs that only touch are open), the
//   walk does not turn there: touching circles never end an arc.

#include "region/boundary_trace.h"

#include <cmath>
#include <span>
#include <utility>

namespace talvenor {
namespace {

// The diamond angle of (X, Y), in [0, 4), rising with the angle.
double DiamondAngle(double X, double Y) {
  if (Y >= 0) return X > 0 ? Y / (X + Y) : 1 - X / (Y - X);
  return X < 0 ? 2 + Y / (X + Y) : 3 + X / (X - Y);
}

// Where the way along circle C (centre Cx, Cy) closes at a neighbour of the
// same radius R centred at Bx, By, on the side Sense, as a rough diamond
// angle in doubles and a bound on its error; a bound of 4 when the estimate
// says nothing. The direction from C's centre is v + s q perp(v), v the
// centre line, q = sqrt((4 R^2 - D) / D), D = |v|^2: a dozen operations each
// rounding by 2^-53, the quotient losing (4 R^2 + D) / (4 R^2 - D) of them;
// 64 times that bounds the direction's relative error, and the diamond angle
// moves by at most twice that.
std::pair<double, double> RoughClosing(double Cx, double Cy, double Bx, double By, double R, bool Left) {
  const double Vx = Bx - Cx, Vy = By - Cy, D = Vx * Vx + Vy * Vy, Room = 4 * R * R - D;
  if (!(D > 0) || !(Room > 0) || !std::isfinite(Room)) return {0, 4};
  const double Q = std::sqrt(Room / D) * (Left ? 1 : -1);
  const double Loss = 1 + (4 * R * R + D) / Room;
  const double Error = 2 * 64 * 0x1p-53 * Loss;
  if (!(Error < 1e-3)) return {0, 4};
  return {DiamondAngle(Vx - Q * Vy, Vy + Q * Vx), Error};
}

constexpr long StepsPerCircle = 64;

// The key of a point where the walk turns: of two crossing circles of one
// radius the tighter key of the same point (crowded circles' crossings lie
// too close for the general one's bound), else the general key.
TPointKey TurnKey(const TCirclePoint& P) {
  if (P.Kind != TCirclePoint::TKind::Crossing) return PointKey(P);
  return EqualRadiiCrossingKey(P.Crossing.A, P.Crossing.B, P.Crossing.Left);
}
constexpr std::size_t SmallLoop = 4;

// The point of C that a neighbour touching it shares with it.
TCirclePoint Touching(const TCircle& C, const TCircle& B) { return CrossingPoint(C, B, true); }

}  // namespace

TCirclePoint TBoundaryTracer::Closing(int C, int B) const {
  // Counter-clockwise, B's disc is entered at the right crossing and left at
  // the left one; the way closes where C passes to B's wrong side.
  const bool Ccw = Circles[C].Inside;
  return CrossingPoint(Circles[C].Circle, Circles[B].Circle, Ccw == Circles[B].Inside);
}

bool TBoundaryTracer::LeavesOnSide(int C, const TCirclePoint& At, int M) const {
  const TCircle &Own = Circles[C].Circle, &Other = Circles[M].Circle;
  switch (Relate(Own, Other)) {
    case TCircleRelation::Crossing: {
      const bool AtLeft = PointOrder(At, CrossingPoint(Own, Other, true)) == 0;
      const bool InsideAfter = Circles[C].Inside ? !AtLeft : AtLeft;
      return InsideAfter == Circles[M].Inside;
    }
    case TCircleRelation::ExternallyTangent:
      return !Circles[M].Inside;
    case TCircleRelation::InternallyTangent:
      return (Own.R < Other.R) == Circles[M].Inside;
    default:
      return true;  // M does not pass through the point
  }
}

int TBoundaryTracer::Leaving(const std::vector<TPointOn>& Through) const {
  for (std::size_t J = 0; J < Through.size(); ++J) {
    bool Leaves = true;
    for (std::size_t M = 0; M < Through.size() && Leaves; ++M)
      if (M != J && Through[M].first != Through[J].first) Leaves = LeavesOnSide(Through[J].first, Through[J].second, Through[M].first);
    if (Leaves) return static_cast<int>(J);
  }
  return -1;
}

bool TBoundaryTracer::OnArc(const TTracedArc& Arc, const TPointKey& Point) const {
  if (Arc.Whole) return true;
  // Counter-clockwise from S to E.
  const bool Ccw = Circles[Arc.Circle].Inside;
  const TPointKey &S = Ccw ? Arc.From : Arc.To, &E = Ccw ? Arc.To : Arc.From;
  const int SE = PointKeyOrder(S, E);
  const int SX = PointKeyOrder(S, Point), XE = PointKeyOrder(Point, E);
  return SE <= 0 ? SX <= 0 && XE <= 0 : SX <= 0 || XE <= 0;
}

TTracedLoop TBoundaryTracer::Trace(int Start, const TCirclePoint& At) const {
  TTracedLoop Loop;
  Loop.Arcs.reserve(SmallLoop);  // most loops are of a few discs: no growth for them
  int C = Start;
  TPointKey Here = PointKey(At);
  TPointKey First;
  // A loop passes each crossing at most once or twice: more steps than that mean a fault.
  const long Budget = 1024 + StepsPerCircle * static_cast<long>(Circles.Count());
  // Kept across the steps: one allocation a loop, not some a step.
  // The neighbours keyed in a step, in their order (passed over ones close
  // the way past the end, never at it). Each remembers the best it was found
  // to be one point with, if any: the best is only ever replaced by a point
  // strictly before it, so the points at the end are the last best and those
  // found one with it.
  struct TKeyed {
    std::size_t Neighbour;
    TPointKey Key;
    int SameAs = -1;
  };
  std::vector<TKeyed> Keys;
  std::vector<TPointOn> Through;
  for (long Step = 0;; ++Step) {
    const std::span<const TNeighbour> Near = Circles.Neighbours(C);
    const bool Ccw = Circles[C].Inside;
    // The first closing point after Here in the direction of travel: those
    // not past the start of the angles come first, then the wrapped ones.
    Keys.clear();
    int Best = -1;
    bool BestWraps = false;
    // How far past Here, as a diamond angle in the direction of travel, the
    // best closing point lies (with its bound): neighbours clearly farther
    // are passed over without their exact keys. Only a point known to lie
    // strictly between Here and the best is ever missed, and none is.
    auto Past = [&](long double Turn) {
      long double Rel = Ccw ? Turn - Here.Turn : Here.Turn - Turn;
      if (Rel < 0) Rel += 4;
      return Rel;
    };
    long double BestPast = 0, BestPastError = 8;
    const TCircle& Own = Circles[C].Circle;
    const bool SameRadii = C > 0 && Here.ErrorTurn < 1e-3;
    for (std::size_t N = 0; N < Near.size(); ++N) {
      if (Near[N].Relation != TCircleRelation::Crossing) continue;
      const int B = Near[N].Circle;
      if (SameRadii && B > 0 && BestPastError < 1) {
        const auto [Turn, Error] = RoughClosing(Own.X, Own.Y, Circles[B].Circle.X, Circles[B].Circle.Y, Own.R, Ccw == Circles[B].Inside);
        const long double Spread = Error + Here.ErrorTurn + 0x1p-50L, Rel = Past(Turn);
        if (Error < 1 && Rel - Spread > BestPast + BestPastError && Rel + Spread < 4) continue;
      }
      // The circles of objects share one radius; the clipping circle has its own.
      Keys.push_back({N, C > 0 && B > 0 ? EqualRadiiCrossingKey(Own, Circles[B].Circle, Ccw == Circles[B].Inside)
                                        : PointKey(Closing(C, B))});
      const TPointKey& Key = Keys.back().Key;
      const int Order = Ccw ? PointKeyOrder(Here, Key) : PointKeyOrder(Key, Here);
      if (Order == 0) continue;
      const bool Wraps = Order > 0;
      if (Best >= 0) {
        if (Wraps != BestWraps) {
          if (Wraps) continue;
        } else {
          const TPointKey& BestKey = Keys[Best].Key;
          const int Before = Ccw ? PointKeyOrder(BestKey, Key) : PointKeyOrder(Key, BestKey);
          if (Before == 0) Keys.back().SameAs = Best;
          if (Before <= 0) continue;
        }
      }
      Best = static_cast<int>(Keys.size()) - 1;
      BestWraps = Wraps;
      if (Key.ErrorTurn < 1e-3 && Here.ErrorTurn < 1e-3) {
        BestPast = Past(Key.Turn);
        BestPastError = Key.ErrorTurn + Here.ErrorTurn + 0x1p-50L;
        // A best so near Here that the wrap is in doubt decides nothing.
        if (BestPast - BestPastError <= 0 || BestPast + BestPastError >= 4) BestPastError = 8;
      } else {
        BestPastError = 8;
      }
    }
    if (Best < 0) {
      // Nothing crosses the circle: it is a loop by itself.
      if (Loop.Arcs.empty()) Loop.Arcs.push_back({C, Here, Here, true});
      else Loop.Closed = false;
      return Loop;
    }
    const TPointKey End = Keys[Best].Key;
    if (!Loop.Arcs.empty() && C == Start && PointKeyOrder(End, First) == 0) {
      Loop.Arcs.front().From = Here;  // the first arc began at the start point: it begins here
      return Loop;
    }
    if (Loop.Arcs.empty()) First = End;
    Loop.Arcs.push_back({C, Here, End, false});
    // The circles through the end: C, those that close the way there, and
    // those that touch C there.
    Through.assign(1, {C, End.Point});
    std::size_t Keyed = 0;  // the next keyed neighbour
    bool OnlyCrossings = true;
    for (std::size_t N = 0; N < Near.size(); ++N) {
      const int B = Near[N].Circle;
      if (Near[N].Relation == TCircleRelation::Crossing) {
        if (Keyed == Keys.size() || Keys[Keyed].Neighbour != N) continue;
        const TKeyed& Entry = Keys[Keyed];
        if (static_cast<int>(Keyed++) == Best || Entry.SameAs == Best)
          Through.push_back({B, CrossingPoint(Circles[B].Circle, Circles[C].Circle, !Entry.Key.Point.Crossing.Left)});
      } else if (PointKeyOrder(PointKey(Touching(Circles[C].Circle, Circles[B].Circle)), End) == 0) {
        Through.push_back({B, Touching(Circles[B].Circle, Circles[C].Circle)});
        OnlyCrossings = false;
      }
    }
    // Where C crosses one circle alone, C passes there to its wrong side (that
    // closes the way) and that circle's arc leaves on C's side: the region is
    // the corner between the two, bounded by C's arc coming in and the other's
    // going out. Leaving would find the same with four more decisions.
    const int Next = Through.size() == 2 && OnlyCrossings ? 1 : Leaving(Through);
    if (Next < 0 || Step > Budget) {
      Loop.Closed = false;
      return Loop;
    }
    C = Through[Next].first;
    Here = TurnKey(Through[Next].second);
  }
}

}  // namespace talvenor
