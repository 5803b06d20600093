// Each predicate is one polynomial sign (or the sign of a number a + b sqrt(k),
// or of one with two roots), written once as a template over the number type:
// evaluated first in extended with a running error bound (TBounded), and again
// in exact integers (mpz_class) only when the bound cannot settle the sign.
// circle_kernel_exactness.md holds the argument.

#include "geometry/circle_kernel.h"

#include <gmpxx.h>

#include <cfloat>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <optional>
#include <span>
#include <vector>

namespace talvenor {
namespace {

thread_local long ExactCount = 0;

// The unit roundoff of extended arithmetic rounding to nearest, and a bound on
// the absolute error of one operation whose result underflows.
constexpr long double Unit = 0x1p-64L;
constexpr long double Underflow = LDBL_TRUE_MIN;
// The error bounds are themselves computed with rounding, each operation
// shrinking them by at most a factor (1 - Unit); a predicate makes far fewer
// than 2^20 operations, so this factor restores them.
constexpr long double BoundSlack = 1 + 0x1p-40L;

// An extended value and a bound on its distance from the exact value of the
// same expression on the same doubles.
struct TBounded {
  TBounded() = default;
  TBounded(long double Value, long double Error) : V(Value), E(Error) {}
  /// A small whole coefficient, exact.
  explicit TBounded(int Exact) : V(Exact) {}

  long double V = 0;
  long double E = 0;
};

TBounded operator+(TBounded A, TBounded B) {
  const long double V = A.V + B.V;
  return {V, A.E + B.E + Unit * std::fabs(V) + Underflow};
}
TBounded operator-(TBounded A, TBounded B) {
  const long double V = A.V - B.V;
  return {V, A.E + B.E + Unit * std::fabs(V) + Underflow};
}
TBounded operator*(TBounded A, TBounded B) {
  const long double V = A.V * B.V;
  return {V, std::fabs(A.V) * B.E + std::fabs(B.V) * A.E + A.E * B.E + Unit * std::fabs(V) + Underflow};
}

// The root of a value known to be >= 0 exactly (a crossing's discriminant).
TBounded Root(TBounded A) {
  if (A.V - A.E > 0) {
    const long double V = std::sqrt(A.V);
    return {V, A.E / std::sqrt(A.V - A.E) + Unit * V + Underflow};
  }
  // The exact value lies in [0, V + E]: so do both roots.
  const long double V = std::sqrt(std::fmax(A.V, 0.0L));
  return {V, std::sqrt(std::fmax(A.V, 0.0L) + A.E) + Underflow};
}

// The sign when the bound settles it.
std::optional<int> SignOf(TBounded A) {
  if (!std::isfinite(A.V) || !std::isfinite(A.E)) return std::nullopt;  // an overflow: only the exact sign will do
  const long double Bound = A.E * BoundSlack;
  if (A.V > Bound) return 1;
  if (A.V < -Bound) return -1;
  if (A.V == 0 && A.E == 0) return 0;  // every operation was exact
  return std::nullopt;
}

int SignOf(const mpz_class& A) { return sgn(A); }

// Every predicate is a homogeneous polynomial in its doubles (after the
// roots), so scaling them all by one power of two keeps its sign: the exact
// evaluation reads each double as an integer, in units of the least
// significant bit among the predicate's inputs, and never divides.
thread_local long ExactUnit = 0;  // the exponent of that bit

// The exponent of X's least significant bit (X != 0).
long LowBit(double X) {
  int Exponent = 0;
  std::frexp(X, &Exponent);
  return Exponent - 53;
}

void SetExactUnit(std::span<const double> Inputs) {
  ExactUnit = 0;
  bool First = true;
  for (double X : Inputs)
    if (X != 0) {
      ExactUnit = First ? LowBit(X) : std::min(ExactUnit, LowBit(X));
      First = false;
    }
}

void SetExactUnit(std::initializer_list<double> Inputs) { SetExactUnit(std::span<const double>(Inputs.begin(), Inputs.size())); }

template <typename N>
N Leaf(double X) {
  if constexpr (std::is_same_v<N, TBounded>) {
    return {X, 0};
  } else {
    if (X == 0) return N(0);
    int Exponent = 0;
    const double Mantissa = std::frexp(X, &Exponent);  // in [0.5, 1), 53 bits
    N Value(static_cast<long>(std::ldexp(Mantissa, 53)));
    mpz_mul_2exp(Value.get_mpz_t(), Value.get_mpz_t(), static_cast<unsigned long>(Exponent - 53 - ExactUnit));
    return Value;
  }
}

// The sign of P + Q sqrt(K), K >= 0, in exact numbers.
int RootSign(const mpz_class& P, const mpz_class& Q, const mpz_class& K) {
  const int SP = sgn(P), SQ = sgn(Q);
  if (SQ == 0 || sgn(K) <= 0) return SP;
  if (SP == 0 || SP == SQ) return SQ;
  const int Difference = sgn(mpz_class(P * P - Q * Q * K));
  return Difference > 0 ? SP : Difference == 0 ? 0 : SQ;
}

// The sign of A0 + A1 sqrt(K1) + A2 sqrt(K2) + A3 sqrt(K1 K2), K1, K2 >= 0,
// in exact numbers: P + Q sqrt(K2) with P, Q in Q(sqrt K1).
int TwoRootSign(const mpz_class& A0, const mpz_class& A1, const mpz_class& A2, const mpz_class& A3, const mpz_class& K1,
                const mpz_class& K2) {
  const int SP = RootSign(A0, A1, K1), SQ = RootSign(A2, A3, K1);
  if (SQ == 0 || sgn(K2) <= 0) return SP;
  if (SP == 0 || SP == SQ) return SQ;
  // P^2 - Q^2 K2, itself of the form a + b sqrt(K1).
  const mpz_class Rational = A0 * A0 + A1 * A1 * K1 - K2 * (A2 * A2 + A3 * A3 * K1);
  const mpz_class Irrational = 2 * (A0 * A1 - K2 * A2 * A3);
  const int Difference = RootSign(Rational, Irrational, K1);
  return Difference > 0 ? SP : Difference == 0 ? 0 : SQ;
}

// The filtered sign of a polynomial predicate: Evaluate<N>() gives the value.
template <typename TEvaluate>
int FilteredSign(std::initializer_list<double> Inputs, TEvaluate&& Evaluate) {
  if (const std::optional<int> Fast = SignOf(Evaluate(TBounded{}))) return *Fast;
  ++ExactCount;
  SetExactUnit(Inputs);
  return SignOf(Evaluate(mpz_class{}));
}

// The parts of a crossing point of circle A with circle B, seen from A's
// centre: p - a = (t v + s sqrt(K) perp(v)) / 2D, v = b - a, D = |v|^2,
// t = D + ra^2 - rb^2, K = 4 D ra^2 - t^2, s = +1 on the left.
template <typename N>
struct TCrossingParts {
  N Vx, Vy, D, T, K;
  int Sense;
};

template <typename N>
TCrossingParts<N> PartsOf(const TCrossing& P) {
  const N Vx = N(Leaf<N>(P.B.X) - Leaf<N>(P.A.X)), Vy = N(Leaf<N>(P.B.Y) - Leaf<N>(P.A.Y));
  const N Ra = Leaf<N>(P.A.R), Rb = Leaf<N>(P.B.R);
  const N D = Vx * Vx + Vy * Vy;
  const N T = D + Ra * Ra - Rb * Rb;
  const N Four(4);  // a coefficient, not an input
  return {Vx, Vy, D, T, N(Four * D * Ra * Ra - T * T), P.Left ? 1 : -1};
}

template <typename N>
N Signed(const N& X, int Sense) {
  if (Sense > 0) return X;
  return N(N(0) - X);
}

// |p - c|^2 - rc^2, times D, as L + M sqrt(K): with w = a - c,
// L = D (|w|^2 + ra^2 - rc^2) + t (w . v), M = s (w . perp(v)).
template <typename N>
void SideParts(const TCrossing& P, const TCircle& C, N& L, N& M, N& K) {
  const TCrossingParts<N> X = PartsOf<N>(P);
  const N Wx = Leaf<N>(P.A.X) - Leaf<N>(C.X), Wy = Leaf<N>(P.A.Y) - Leaf<N>(C.Y);
  const N Ra = Leaf<N>(P.A.R), Rc = Leaf<N>(C.R);
  L = X.D * (Wx * Wx + Wy * Wy + Ra * Ra - Rc * Rc) + X.T * (Wx * X.Vx + Wy * X.Vy);
  M = Signed<N>(Wy * X.Vx - Wx * X.Vy, X.Sense);
  K = X.K;
}

// The half of the circle a direction lies in, from the signs of its y and x:
// 0 for angles in [0, pi), 1 for [pi, 2 pi).
int HalfOf(int SignY, int SignX) { return SignY > 0 || (SignY == 0 && SignX > 0) ? 0 : 1; }

int ExactHalf(const TCrossing& P) {
  const TCrossingParts<mpz_class> X = PartsOf<mpz_class>(P);
  // y = t vy + s sqrt(K) vx, x = t vx - s sqrt(K) vy.
  const int SignY = RootSign(X.T * X.Vy, Signed(X.Vx, X.Sense), X.K);
  const int SignX = RootSign(X.T * X.Vx, Signed<mpz_class>(-X.Vy, X.Sense), X.K);
  return HalfOf(SignY, SignX);
}

std::optional<int> FastHalf(const TCrossing& P) {
  const TCrossingParts<TBounded> X = PartsOf<TBounded>(P);
  const TBounded Root = talvenor::Root(X.K);
  const std::optional<int> SignY = SignOf(X.T * X.Vy + Signed(Root * X.Vx, X.Sense));
  if (!SignY) return std::nullopt;
  if (*SignY != 0) return HalfOf(*SignY, 1);
  const std::optional<int> SignX = SignOf(X.T * X.Vx - Signed(Root * X.Vy, X.Sense));
  if (!SignX) return std::nullopt;
  return HalfOf(0, *SignX);
}


// A point on a circle as its direction from the centre, x = A + B sqrt(K),
// y = C + D sqrt(K), K >= 0 exactly.
template <typename N>
struct TPointParts {
  N A, B, C, D, K;
};

template <typename N>
TPointParts<N> PointPartsOf(const TCirclePoint& P) {
  switch (P.Kind) {
    case TCirclePoint::TKind::Crossing: {
      const TCrossingParts<N> X = PartsOf<N>(P.Crossing);
      return {X.T * X.Vx, Signed<N>(N(N(0) - X.Vy), X.Sense), X.T * X.Vy, Signed<N>(X.Vx, X.Sense), X.K};
    }
    case TCirclePoint::TKind::Toward:
      return {N(Leaf<N>(P.X) - Leaf<N>(P.Circle.X)), N(0), N(Leaf<N>(P.Y) - Leaf<N>(P.Circle.Y)), N(0), N(0)};
    case TCirclePoint::TKind::Level: {
      const N Dy = Leaf<N>(P.Y) - Leaf<N>(P.Circle.Y), R = Leaf<N>(P.Circle.R);
      return {N(0), N(P.X > 0 ? 1 : -1), Dy, N(0), N(R * R - Dy * Dy)};
    }
  }
  return {};
}

void AddInputs(const TCirclePoint& P, std::vector<double>& Inputs) {
  if (P.Kind == TCirclePoint::TKind::Crossing) {
    Inputs.insert(Inputs.end(), {P.Crossing.A.X, P.Crossing.A.Y, P.Crossing.A.R, P.Crossing.B.X, P.Crossing.B.Y, P.Crossing.B.R});
    return;
  }
  Inputs.insert(Inputs.end(), {P.Circle.X, P.Circle.Y, P.Circle.R, P.Y});
  if (P.Kind == TCirclePoint::TKind::Toward) Inputs.push_back(P.X);
}


void SetExactUnit(const TCirclePoint& P, const TCirclePoint& Q) {
  std::vector<double> Inputs;
  AddInputs(P, Inputs);
  AddInputs(Q, Inputs);
  SetExactUnit(Inputs);
}

int ExactPointHalf(const TCirclePoint& P) {
  const TPointParts<mpz_class> X = PointPartsOf<mpz_class>(P);
  return HalfOf(RootSign(X.C, X.D, X.K), RootSign(X.A, X.B, X.K));
}

// The direction's two coordinates with their bounds.
struct TBoundedDirection {
  TBounded X, Y;
};

TBoundedDirection FastDirection(const TCirclePoint& P) {
  const TPointParts<TBounded> X = PointPartsOf<TBounded>(P);
  const TBounded Root = talvenor::Root(X.K);
  return {X.A + X.B * Root, X.C + X.D * Root};
}

std::optional<int> FastHalf(const TBoundedDirection& D) {
  const std::optional<int> SignY = SignOf(D.Y);
  if (!SignY) return std::nullopt;
  if (*SignY != 0) return HalfOf(*SignY, 1);
  const std::optional<int> SignX = SignOf(D.X);
  if (!SignX) return std::nullopt;
  return HalfOf(0, *SignX);
}

bool SameCircle(const TCircle& A, const TCircle& B) { return A.X == B.X && A.Y == B.Y && A.R == B.R; }

// Whether two points are given by the same data (then they are one point).
bool SameDescription(const TCirclePoint& P, const TCirclePoint& Q) {
  if (P.Kind != Q.Kind) return false;
  if (P.Kind == TCirclePoint::TKind::Crossing)
    return P.Crossing.Left == Q.Crossing.Left && SameCircle(P.Crossing.A, Q.Crossing.A) && SameCircle(P.Crossing.B, Q.Crossing.B);
  return P.X == Q.X && P.Y == Q.Y && SameCircle(P.Circle, Q.Circle);
}

// The order of two points on one circle in exact numbers; a half the filter
// has settled is not evaluated again.
int ExactPointOrder(const TCirclePoint& P, const TCirclePoint& Q, std::optional<int> KnownHalfP,
                    std::optional<int> KnownHalfQ) {
  ++ExactCount;
  SetExactUnit(P, Q);
  const TPointParts<mpz_class> A = PointPartsOf<mpz_class>(P), B = PointPartsOf<mpz_class>(Q);
  auto HalfOfParts = [](const TPointParts<mpz_class>& X) { return HalfOf(RootSign(X.C, X.D, X.K), RootSign(X.A, X.B, X.K)); };
  const int HalfP = KnownHalfP ? *KnownHalfP : HalfOfParts(A), HalfQ = KnownHalfQ ? *KnownHalfQ : HalfOfParts(B);
  if (HalfP != HalfQ) return HalfP < HalfQ ? -1 : 1;
  // cross(p, q) = (Ap + Bp r1)(Cq + Dq r2) - (Cp + Dp r1)(Aq + Bq r2).
  const int Cross = TwoRootSign(A.A * B.C - A.C * B.A, A.B * B.C - A.D * B.A, A.A * B.D - A.C * B.B, A.B * B.D - A.D * B.B,
                                A.K, B.K);
  return -Cross;
}

}  // namespace

TCircleRelation Relate(const TCircle& A, const TCircle& B) {
  if (A.X == B.X && A.Y == B.Y) return A.R == B.R ? TCircleRelation::Coincident : TCircleRelation::Nested;
  auto Distance2 = [&](auto Zero) {
    using N = decltype(Zero);
    const N Dx = Leaf<N>(A.X) - Leaf<N>(B.X), Dy = Leaf<N>(A.Y) - Leaf<N>(B.Y);
    return N(Dx * Dx + Dy * Dy);
  };
  const int Outer = FilteredSign({A.X, A.Y, A.R, B.X, B.Y, B.R}, [&](auto Zero) {
    using N = decltype(Zero);
    const N Sum = Leaf<N>(A.R) + Leaf<N>(B.R);
    return N(Distance2(Zero) - Sum * Sum);
  });
  if (Outer > 0) return TCircleRelation::Disjoint;
  if (Outer == 0) return TCircleRelation::ExternallyTangent;
  const int Inner = FilteredSign({A.X, A.Y, A.R, B.X, B.Y, B.R}, [&](auto Zero) {
    using N = decltype(Zero);
    const N Difference = Leaf<N>(A.R) - Leaf<N>(B.R);
    return N(Distance2(Zero) - Difference * Difference);
  });
  if (Inner > 0) return TCircleRelation::Crossing;
  return Inner == 0 ? TCircleRelation::InternallyTangent : TCircleRelation::Nested;
}

int PointSide(const TCircle& C, double X, double Y) {
  return FilteredSign({X, Y, C.X, C.Y, C.R}, [&](auto Zero) {
    using N = decltype(Zero);
    const N Dx = Leaf<N>(X) - Leaf<N>(C.X), Dy = Leaf<N>(Y) - Leaf<N>(C.Y), R = Leaf<N>(C.R);
    return N(Dx * Dx + Dy * Dy - R * R);
  });
}

int CrossingSide(const TCrossing& P, const TCircle& C) {
  {
    TBounded L, M, K;
    SideParts(P, C, L, M, K);
    if (const std::optional<int> Fast = SignOf(L + M * Root(K))) return *Fast;
  }
  ++ExactCount;
  SetExactUnit({P.A.X, P.A.Y, P.A.R, P.B.X, P.B.Y, P.B.R, C.X, C.Y, C.R});
  mpz_class L, M, K;
  SideParts(P, C, L, M, K);
  return RootSign(L, M, K);
}

int CrossingOrder(const TCrossing& P, const TCrossing& Q) {
  // The halves first; within one half the cross product of the two directions.
  std::optional<int> HalfP = FastHalf(P), HalfQ = FastHalf(Q);
  if (!HalfP || !HalfQ) {
    ++ExactCount;
    SetExactUnit({P.A.X, P.A.Y, P.A.R, P.B.X, P.B.Y, P.B.R, Q.B.X, Q.B.Y, Q.B.R});
  }
  if (!HalfP) HalfP = ExactHalf(P);
  if (!HalfQ) HalfQ = ExactHalf(Q);
  if (*HalfP != *HalfQ) return *HalfP < *HalfQ ? -1 : 1;
  // cross(p, q) = cross(v1, v2) (t1 t2 + s1 s2 sqrt(K1 K2)) + dot(v1, v2) (t1 s2 sqrt(K2) - t2 s1 sqrt(K1)),
  // > 0 when q lies counter-clockwise of p: p comes first.
  std::optional<int> Cross;
  {
    const TCrossingParts<TBounded> A = PartsOf<TBounded>(P), B = PartsOf<TBounded>(Q);
    const TBounded RootA = Root(A.K), RootB = Root(B.K);
    const TBounded CrossV = A.Vx * B.Vy - A.Vy * B.Vx, DotV = A.Vx * B.Vx + A.Vy * B.Vy;
    Cross = SignOf(CrossV * (A.T * B.T + Signed(RootA * RootB, A.Sense * B.Sense)) +
                   DotV * (Signed(A.T * RootB, B.Sense) - Signed(B.T * RootA, A.Sense)));
  }
  if (!Cross) {
    ++ExactCount;
    SetExactUnit({P.A.X, P.A.Y, P.A.R, P.B.X, P.B.Y, P.B.R, Q.B.X, Q.B.Y, Q.B.R});
    const TCrossingParts<mpz_class> A = PartsOf<mpz_class>(P), B = PartsOf<mpz_class>(Q);
    const mpz_class CrossV = A.Vx * B.Vy - A.Vy * B.Vx, DotV = A.Vx * B.Vx + A.Vy * B.Vy;
    Cross = TwoRootSign(CrossV * A.T * B.T, Signed<mpz_class>(-DotV * B.T, A.Sense), Signed<mpz_class>(DotV * A.T, B.Sense),
                        Signed(CrossV, A.Sense * B.Sense), A.K, B.K);
  }
  return -*Cross;
}

TCrossingKey CrossingKey(const TCrossing& P) {
  const TCrossingParts<TBounded> X = PartsOf<TBounded>(P);
  const TBounded Root = talvenor::Root(X.K);
  const TBounded DirectionX = X.T * X.Vx - Signed(Root * X.Vy, X.Sense), DirectionY = X.T * X.Vy + Signed(Root * X.Vx, X.Sense);
  return {P, DirectionX.V, DirectionX.E, DirectionY.V, DirectionY.E};
}

int KeyOrder(const TCrossingKey& P, const TCrossingKey& Q) {
  // The same steps as CrossingOrder on the stored directions.
  auto Half = [](const TCrossingKey& K) -> std::optional<int> {
    const std::optional<int> SignY = SignOf(TBounded{K.Y, K.ErrorY});
    if (!SignY) return std::nullopt;
    if (*SignY != 0) return HalfOf(*SignY, 1);
    const std::optional<int> SignX = SignOf(TBounded{K.X, K.ErrorX});
    if (!SignX) return std::nullopt;
    return HalfOf(0, *SignX);
  };
  const std::optional<int> HalfP = Half(P), HalfQ = Half(Q);
  if (HalfP && HalfQ) {
    if (*HalfP != *HalfQ) return *HalfP < *HalfQ ? -1 : 1;
    const TBounded Px{P.X, P.ErrorX}, Py{P.Y, P.ErrorY}, Qx{Q.X, Q.ErrorX}, Qy{Q.Y, Q.ErrorY};
    if (const std::optional<int> Cross = SignOf(Px * Qy - Py * Qx)) return -*Cross;
  }
  return CrossingOrder(P.Crossing, Q.Crossing);
}

TCirclePoint CrossingPoint(const TCircle& On, const TCircle& Other, bool Left) {
  return {TCirclePoint::TKind::Crossing, {On, Other, Left}, On, 0, 0};
}

TCirclePoint TowardPoint(const TCircle& On, double X, double Y) { return {TCirclePoint::TKind::Toward, {}, On, X, Y}; }

TCirclePoint LevelPoint(const TCircle& On, double Y, bool Right) {
  return {TCirclePoint::TKind::Level, {}, On, Right ? 1.0 : -1.0, Y};
}

int LevelMeets(const TCircle& C, double Y) {
  return FilteredSign({C.Y, C.R, Y}, [&](auto Zero) {
    using N = decltype(Zero);
    const N Dy = Leaf<N>(Y) - Leaf<N>(C.Y), R = Leaf<N>(C.R);
    return N(R * R - Dy * Dy);
  });
}

namespace {

// The half of a crossing of two circles of one radius r from the signs of
// the centre line's parts (circle_kernel_exactness.md, "Halves of crossings
// of one radius"): y = D vy + s vx sqrt(D (4 r^2 - D)), whose two terms,
// where their signs differ, compare as E = D - 2 r |vx| does with 0. In
// extended, E is within 5u (D + 2 r |vx|) of the exact one. The general
// filter forms t = D + r^2 - r^2, which loses D entirely when the centres
// lie far nearer than r (a crowd of skewed coordinates).
std::optional<int> EqualRadiiHalf(const TCirclePoint& P) {
  if (P.Kind != TCirclePoint::TKind::Crossing || P.Crossing.A.R != P.Crossing.B.R) return std::nullopt;
  const TCrossing& X = P.Crossing;
  const long double Vx = static_cast<long double>(X.B.X) - X.A.X, Vy = static_cast<long double>(X.B.Y) - X.A.Y;
  const long double D = Vx * Vx + Vy * Vy, TwoRVx = 2 * static_cast<long double>(X.A.R) * std::fabs(Vx);
  // Only for circles that surely cross (4 r^2 - D well above its rounding).
  if (!(D > 0) || !(D < 4 * static_cast<long double>(X.A.R) * X.A.R * (1 - 0x1p-50L))) return std::nullopt;
  const int Along = Vy > 0 ? 1 : Vy < 0 ? -1 : 0;
  const int Across = (Vx > 0 ? 1 : Vx < 0 ? -1 : 0) * (X.Left ? 1 : -1);
  int SignY = Along;
  if (Along == 0) SignY = Across;
  else if (Across != 0 && Across != Along) {
    const long double E = D - TwoRVx;
    if (!(std::fabs(E) > 0x1p-60L * (D + TwoRVx))) return std::nullopt;
    SignY = E > 0 ? Along : Across;
  }
  return HalfOf(SignY, 1);
}

}  // namespace

int PointHalf(const TCirclePoint& P) {
  if (const std::optional<int> Fast = FastHalf(FastDirection(P))) return *Fast;
  if (const std::optional<int> Equal = EqualRadiiHalf(P)) return *Equal;
  ++ExactCount;
  std::vector<double> Inputs;
  AddInputs(P, Inputs);
  SetExactUnit(Inputs);
  return ExactPointHalf(P);
}

int PointOrder(const TCirclePoint& P, const TCirclePoint& Q) { return PointKeyOrder(PointKey(P), PointKey(Q)); }

namespace {

// The key's diamond angle and its bound, from its direction and the direction's bounds.
TPointKey WithTurn(TPointKey Key) {
  // The diamond angle moves by at most (dx + dy) / (|x| + |y|) when the
  // direction moves by (dx, dy) (along the move |x| + |y| stays above
  // |X| + |Y| - EX - EY), and its own rounding is a few units of 2^-64.
  const long double X = Key.X, Y = Key.Y, Size = std::fabs(X) + std::fabs(Y), Spread = Key.ErrorX + Key.ErrorY;
  if (!std::isfinite(Size) || !std::isfinite(Spread) || !(Size > 2 * Spread)) return Key;
  if (Y >= 0) Key.Turn = X > 0 ? Y / (X + Y) : 1 - X / (Y - X);
  else Key.Turn = X < 0 ? 2 + Y / (X + Y) : 3 + X / (X - Y);
  Key.ErrorTurn = Spread / (Size - Spread) * BoundSlack + 0x1p-58L;
  if (Key.Turn - Key.ErrorTurn <= 0 || Key.Turn + Key.ErrorTurn >= 4) Key.ErrorTurn = 4;  // across the wrap
  return Key;
}

// Crossings of circles of one radius whose centre line is this much better
// conditioned than touching are keyed by EqualRadiiCrossingKey.
constexpr long double LargestLoss = 0x1p20L;

}  // namespace

TPointKey PointKey(const TCirclePoint& P) {
  const TBoundedDirection D = FastDirection(P);
  return WithTurn({P, D.X.V, D.X.E, D.Y.V, D.Y.E});
}

TPointKey EqualRadiiCrossingKey(const TCircle& On, const TCircle& Other, bool Left) {
  const TCirclePoint P = CrossingPoint(On, Other, Left);
  // The direction D v + s sqrt(D (4 r^2 - D)) perp(v), the kernel's with t = D;
  // circle_kernel_exactness.md bounds its error by 16 u Loss (|D vx| + |S vy|)
  // (and likewise for y), Loss = (4 r^2 + D) / (4 r^2 - D).
  const long double Vx = static_cast<long double>(Other.X) - On.X, Vy = static_cast<long double>(Other.Y) - On.Y;
  const long double D = Vx * Vx + Vy * Vy, Four = 4 * (static_cast<long double>(On.R) * On.R), Room = Four - D;
  if (On.R != Other.R || !(D > 0) || !(Room > 0) || !std::isfinite(Four)) return PointKey(P);
  const long double Loss = (Four + D) / Room;
  if (!(Loss < LargestLoss)) return PointKey(P);
  const long double S = Left ? std::sqrt(D * Room) : -std::sqrt(D * Room);
  const long double Bound = 16 * Unit * Loss;
  const long double DVx = D * Vx, DVy = D * Vy, SVx = S * Vx, SVy = S * Vy;
  return WithTurn({P, DVx - SVy, Bound * (std::fabs(DVx) + std::fabs(SVy)), DVy + SVx, Bound * (std::fabs(DVy) + std::fabs(SVx))});
}

TPointKey UndecidedKey(const TCirclePoint& P) {
  constexpr long double Unbounded = std::numeric_limits<long double>::infinity();
  return TPointKey{P, 0, Unbounded, 0, Unbounded};
}

int PointKeyOrder(const TPointKey& P, const TPointKey& Q) {
  // One description is one point: the walk asks this of every vertex it
  // comes back to, and the exact path would only confirm it.
  if (SameDescription(P.Point, Q.Point)) return 0;
  if (P.Turn + P.ErrorTurn < Q.Turn - Q.ErrorTurn) return -1;
  if (Q.Turn + Q.ErrorTurn < P.Turn - P.ErrorTurn) return 1;
  const TBoundedDirection A{{P.X, P.ErrorX}, {P.Y, P.ErrorY}}, B{{Q.X, Q.ErrorX}, {Q.Y, Q.ErrorY}};
  const std::optional<int> HalfP = FastHalf(A), HalfQ = FastHalf(B);
  if (HalfP && HalfQ) {
    if (*HalfP != *HalfQ) return *HalfP < *HalfQ ? -1 : 1;
    if (const std::optional<int> Cross = SignOf(A.X * B.Y - A.Y * B.X)) return -*Cross;
  }
  return ExactPointOrder(P.Point, Q.Point, HalfP, HalfQ);
}

int LevelOrder(const TCirclePoint& P, const TCirclePoint& Q) {
  // x(P) - x(Q) = (cxP - cxQ) + sP sqrt(KP) - sQ sqrt(KQ).
  {
    const TPointParts<TBounded> A = PointPartsOf<TBounded>(P), B = PointPartsOf<TBounded>(Q);
    if (const std::optional<int> Fast =
            SignOf(Leaf<TBounded>(P.Circle.X) - Leaf<TBounded>(Q.Circle.X) + A.B * Root(A.K) - B.B * Root(B.K)))
      return *Fast;
  }
  ++ExactCount;
  SetExactUnit(P, Q);
  const TPointParts<mpz_class> A = PointPartsOf<mpz_class>(P), B = PointPartsOf<mpz_class>(Q);
  return TwoRootSign(Leaf<mpz_class>(P.Circle.X) - Leaf<mpz_class>(Q.Circle.X), A.B, mpz_class(-B.B), mpz_class(0), A.K, B.K);
}

int GapOrder(const TCircle& A, bool OutsideA, const TCircle& B, bool OutsideB, double X, double Y) {
  // gap(A) - gap(B) = eA sqrt(DA) - eB sqrt(DB) - (eA rA - eB rB), e = +1 outside, -1 inside.
  const int Ea = OutsideA ? 1 : -1, Eb = OutsideB ? 1 : -1;
  auto Parts = [&](auto Zero, auto& Da, auto& Db, auto& Offset) {
    using N = decltype(Zero);
    const N Ax = Leaf<N>(X) - Leaf<N>(A.X), Ay = Leaf<N>(Y) - Leaf<N>(A.Y);
    const N Bx = Leaf<N>(X) - Leaf<N>(B.X), By = Leaf<N>(Y) - Leaf<N>(B.Y);
    Da = Ax * Ax + Ay * Ay;
    Db = Bx * Bx + By * By;
    Offset = N(N(Eb) * Leaf<N>(B.R) - N(Ea) * Leaf<N>(A.R));
  };
  {
    TBounded Da, Db, Offset;
    Parts(TBounded{}, Da, Db, Offset);
    if (const std::optional<int> Fast = SignOf(TBounded(Ea) * Root(Da) - TBounded(Eb) * Root(Db) + Offset)) return *Fast;
  }
  ++ExactCount;
  SetExactUnit({A.X, A.Y, A.R, B.X, B.Y, B.R, X, Y});
  mpz_class Da, Db, Offset;
  Parts(mpz_class{}, Da, Db, Offset);
  return TwoRootSign(Offset, mpz_class(Ea), mpz_class(-Eb), mpz_class(0), Da, Db);
}

int Orientation(double Ax, double Ay, double Bx, double By, double Cx, double Cy) {
  return FilteredSign({Ax, Ay, Bx, By, Cx, Cy}, [&](auto Zero) {
    using N = decltype(Zero);
    return N((Leaf<N>(Bx) - Leaf<N>(Ax)) * (Leaf<N>(Cy) - Leaf<N>(Ay)) - (Leaf<N>(By) - Leaf<N>(Ay)) * (Leaf<N>(Cx) - Leaf<N>(Ax)));
  });
}

long ExactEvaluations() { return ExactCount; }

}  // namespace talvenor
