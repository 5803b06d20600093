// The numerical argument of the moving client, relied on by every strategy.
//
// Exact by construction: whether an object is in the answer at a path vertex
// is the trial's own answer test on stored doubles, evaluated the same way
// for both legs that share the vertex, so an object's events along the whole
// path alternate enter, leave, enter, ... and its flag after its last event is
// its flag at the last vertex. Within a leg, the number of crossings follows
// from the flags at its ends (convexity of the disc): inside at both ends, none;
// one end inside, one; outside at both, none or two.
//
// Approximate: where a crossing lies. The roots of |A + u (B - A) - O|^2 = R^2
// for u in [0, 1] are computed in extended with the cancellation-free form of
// the quadratic formula. The path lies in the data space (CheckTrackRange);
// the constant term |A - O|^2 - R^2 carries an error of a few 2^-64
// (|A - O|^2 + R^2), so a root of a crossing at angle a to the circle is good
// to about 2^-63 (|A - O|^2 + R^2) / (R sin a) units of travel: with objects
// and radii below 256, about 1e-16 / sin a (a graze within 1e-8 of tangency
// may be seen as touching, a change of answer over under 1e-8 of travel); for
// a circle of radius R reaching the data space from far away, about
// 2e-19 R / sin a. A root is clamped to
// its leg, so events never leave the leg whose end flags demand them.
// Consequently an answer change is placed to better than 1e-12 units of travel
// on any leg that meets its circle at more than 1e-4 radians; tests that count
// changes by stepping along the path keep their samples farther than that from
// every event.

#include "motion/answer_events.h"

#include <algorithm>
#include <cmath>

#include "geometry/answer.h"

namespace talvenor {
namespace {

// Outside at both ends, a leg holds a chord only if both roots lie on it; a
// root this far beyond an end is an end on the circle, seen through rounding.
constexpr long double EndSlack = 1e-12L;

struct TRoots {
  bool Crosses = false;  // two distinct roots
  long double Low = 0, High = 0;
};

// Where the line through A and B meets the circle, as parts u of the leg.
TRoots CircleRoots(const TDataPoint& A, const TDataPoint& B, const TDataPoint& O, long double R) {
  const long double Wx = static_cast<long double>(B.X) - A.X, Wy = static_cast<long double>(B.Y) - A.Y;
  const long double Fx = static_cast<long double>(A.X) - O.X, Fy = static_cast<long double>(A.Y) - O.Y;
  const long double Quadratic = Wx * Wx + Wy * Wy;
  const long double Half = Fx * Wx + Fy * Wy;
  const long double Constant = Fx * Fx + Fy * Fy - R * R;
  const long double Discriminant = Half * Half - Quadratic * Constant;
  TRoots Roots;
  if (Quadratic == 0 || !(Discriminant > 0)) return Roots;
  // q = -(h + sign(h) sqrt(D)) keeps both roots free of cancellation.
  const long double Q = -(Half + std::copysign(std::sqrt(Discriminant), Half));
  const long double First = Q / Quadratic;
  const long double Second = Q != 0 ? Constant / Q : -First;
  Roots.Crosses = true;
  Roots.Low = std::min(First, Second);
  Roots.High = std::max(First, Second);
  return Roots;
}

}  // namespace

bool InAnswerAt(const TTrialState& State, int Object, double X, double Y) {
  return IsInRange(X, Y, State.Objects[Object], State.Radius);
}

TAnswerEventStream::TAnswerEventStream(const TPathSource& Path, TLegEvents LegEvents)
    : Legs(Path), LegsLeft(Legs.HasLeg() && LegEvents != nullptr), LegEvents(std::move(LegEvents)) {}

bool TAnswerEventStream::Next(TAnswerEvent& Event) {
  while (Read == Final && LegsLeft) ReadLeg();
  if (Read == Final) return false;
  Event = Pending[Read++];
  return true;
}

void TAnswerEventStream::ReadLeg() {
  Pending.erase(Pending.begin(), Pending.begin() + static_cast<std::ptrdiff_t>(Read));
  Final -= Read;
  Read = 0;
  Leg.clear();
  LegEvents(Legs.From(), Legs.To(), Leg);
  const auto Earlier = [](const TAnswerEvent& P, const TAnswerEvent& Q) {
    return P.Travel != Q.Travel ? P.Travel < Q.Travel : P.Object < Q.Object;
  };
  // Stable, and the held events first: an object's events at one travel (a
  // crossing clamped to a vertex) keep their path order.
  std::stable_sort(Leg.begin(), Leg.end(), Earlier);
  const auto Middle = static_cast<std::ptrdiff_t>(Pending.size());
  Pending.insert(Pending.end(), Leg.begin(), Leg.end());
  std::inplace_merge(Pending.begin() + static_cast<std::ptrdiff_t>(Final), Pending.begin() + Middle, Pending.end(), Earlier);
  const long double End = Legs.To().Travel;
  LegsLeft = !Legs.IsLast();
  if (LegsLeft) {
    // Every later event lies at or past this leg's end.
    Final = static_cast<std::size_t>(
        std::partition_point(Pending.begin(), Pending.end(), [&](const TAnswerEvent& E) { return E.Travel < End; }) -
        Pending.begin());
    Legs.Advance();
  } else {
    Final = Pending.size();
  }
}

TAnswerEventStream AnswerEventStream(const TObjectGrid& Grid, const TPathSource& Path) {
  if (!(Grid.Radius() > 0)) return TAnswerEventStream(Path, nullptr);  // nothing is ever nearer than a radius of 0
  return TAnswerEventStream(Path, [&Grid](const TPathVertex& From, const TPathVertex& To, std::vector<TAnswerEvent>& Events) {
    const long double R = Grid.Radius();
    auto InAnswer = [&](int Object, const TDataPoint& P) { return IsInRange(P.X, P.Y, Grid.Objects()[Object], Grid.Radius()); };
    const TDataPoint &A = From.Point, &B = To.Point;
    const long double Begin = From.Travel, Span = To.Travel - Begin;
    auto At = [&](long double Part) { return Begin + Span * std::clamp(Part, 0.0L, 1.0L); };
    // A circle that meets the leg's segment has its centre within R of the leg's box.
    const long double Reach = R * (1 + 1e-12L);
    Grid.ForEachNear(std::min(A.X, B.X) - Reach, std::max(A.X, B.X) + Reach, std::min(A.Y, B.Y) - Reach,
                     std::max(A.Y, B.Y) + Reach, [&](int I) {
                       const bool InAtA = InAnswer(I, A), InAtB = InAnswer(I, B);
                       if (InAtA && InAtB) return;
                       const TRoots Roots = CircleRoots(A, B, Grid.Objects()[I], R);
                       if (InAtA != InAtB) {
                         // One crossing: where the flag at the inside end gives way.
                         const long double Part = InAtA ? Roots.High : Roots.Low;
                         Events.push_back({Roots.Crosses ? At(Part) : At(InAtA ? 0 : 1), I, InAtB});
                       } else if (Roots.Crosses && Roots.Low < Roots.High && Roots.High > 0 && Roots.Low < 1 &&
                                  Roots.Low >= -EndSlack && Roots.High <= 1 + EndSlack) {
                         // Outside at both ends and a chord between (a chord from
                         // end to end when both ends lie on the circle).
                         Events.push_back({At(Roots.Low), I, true});
                         Events.push_back({At(Roots.High), I, false});
                       }
                     });
  });
}

std::vector<TAnswerEvent> CollectEvents(TAnswerEventStream Stream) {
  std::vector<TAnswerEvent> Events;
  for (TAnswerEvent Event; Stream.Next(Event);) Events.push_back(Event);
  return Events;
}

std::vector<TAnswerEvent> AnswerEvents(const TObjectGrid& Grid, const TPathSource& Path) {
  return CollectEvents(AnswerEventStream(Grid, Path));
}

}  // namespace talvenor
